// What a found link hands to the desktop: a URL of the finder's schemes or a
// bare mail address, never anything that would run a program.

#include "editor/link_open.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestLinkOpen : public QObject {
    Q_OBJECT

private slots:
    void linkUrl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url"); // empty: refused
        QTest::newRow("http") << "http://example.com/a?b=c" << "http://example.com/a?b=c";
        // QUrl lower-cases scheme and host while parsing, so the accepted link comes out in lower
        // case whatever was typed.
        QTest::newRow("capital scheme") << "HTTPS://Example.com" << "https://example.com";
        QTest::newRow("www gets http") << "www.example.com/x" << "http://www.example.com/x";
        QTest::newRow("WWW gets http") << "WWW.example.com" << "http://www.example.com";
        QTest::newRow("ftp") << "ftp://ftp.example.org/pub" << "ftp://ftp.example.org/pub";
        QTest::newRow("news") << "news:comp.lang.c" << "news:comp.lang.c";
        QTest::newRow("mail") << "mailto:someone@example.com" << "mailto:someone@example.com";
        // The query is dropped whole: attach goes, and the harmless subject goes with it. In the
        // next row nothing is left before the query, so the link is refused.
        QTest::newRow("mail with an attachment request")
            << "mailto:x@y.z?attach=/etc/passwd&subject=hi" << "mailto:x@y.z";
        QTest::newRow("mail without an address") << "mailto:?body=x" << "";
        QTest::newRow("javascript") << "javascript:alert(1)" << "";
        QTest::newRow("data") << "data:text/html,<b>x</b>" << "";
        QTest::newRow("relative path") << "../etc/passwd" << "";
        QTest::newRow("other scheme") << "smb://host/share" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("plain file") << "file:///usr/share/doc" << "file:///usr/share/doc";
    }

    void linkUrl()
    {
        QFETCH(QString, text);
        QFETCH(QString, url);
        const QUrl result = LinkUrl(text);
        // An empty expected text stands for an invalid QUrl. Validity is compared first, and the
        // text only for links that are let through.
        QCOMPARE(result.isValid(), !url.isEmpty());
        if (!url.isEmpty())
            QCOMPARE(result.toString(), url);
    }

    void fileLinksNeverRunPrograms()
    {
        QTemporaryDir dir;
        const QString script = dir.filePath("run.sh");
        const QString entry = dir.filePath("app.desktop");
        const QString text = dir.filePath("notes.txt");
        for (const QString &path : {script, entry, text}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        // Only the script gets the execute bit. The .desktop entry is written without it and must
        // be refused all the same, while the text file made in the same way is accepted.
        QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(!LinkUrl(QUrl::fromLocalFile(script).toString()).isValid());
        QVERIFY(!LinkUrl(QUrl::fromLocalFile(entry).toString()).isValid());
        QCOMPARE(LinkUrl(QUrl::fromLocalFile(text).toString()), QUrl::fromLocalFile(text));
        // A directory carries the execute bit too, as its search permission, and must still open.
        QCOMPARE(LinkUrl(QUrl::fromLocalFile(dir.path()).toString()), QUrl::fromLocalFile(dir.path()));
    }
};

// Nothing here needs a window or the clipboard, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestLinkOpen)
#include "tst_link_open.moc"
