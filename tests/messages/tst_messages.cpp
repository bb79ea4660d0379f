/*
 * Checks the message table and the boxes that show its texts. A text is looked up by its id,
 * translated at that moment, and still holds its line breaks as the two characters backslash and
 * n; these become real breaks on the way into a box. Most tests put scripted boxes behind the box
 * functions, to record what was shown and to supply the answer. The last test uses a real
 * QMessageBox, since only that can show how Qt treats tags and entities.
 */
#include "messages/message_boxes.h"
#include "messages/message_table.h"
#include "support/modal_driver.h"
#include "support/scripted_seams.h"

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

using platform::MessageButtons;
using platform::MessageIcon;

namespace {

// Translates every message of the main window into a marker, to show that
// texts are looked up when used rather than copied at start-up.
class MarkerTranslator : public QTranslator {
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (QByteArray(context) == kMessageContext)
            return QStringLiteral("[") + QString::fromUtf8(sourceText) + QStringLiteral("]");
        // A null string tells Qt that there is no translation here, so texts of other contexts
        // keep their source wording.
        return QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

class TestMessages : public QObject {
    Q_OBJECT
private slots:
    void lineBreaks_data();
    void lineBreaks();
    void captionsAreExact_data();
    void captionsAreExact();
    void namesFollowTheirEntries();
    void textIsLookedUpAtUse();
    void boxKinds_data();
    void boxKinds();
    void unicodeFailHasTwoLineBreaks();
    void boxClosesFindWindow();
    void findWindowOwnBoxKeepsItOpen();
    void realBoxShowsPlainText_data();
    void realBoxShowsPlainText();
};

void TestMessages::lineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << "plain" << "plain";
    // The raw string keeps backslash and n as two characters, while the ordinary literal beside it
    // holds a real line feed.
    QTest::newRow("n") << R"(one\ntwo)" << "one\ntwo";
    QTest::newRow("r") << R"(one\rtwo)" << "one\rtwo";
    QTest::newRow("double n") << R"(a\n\nb)" << "a\n\nb";
    QTest::newRow("trailing") << R"(link\n)" << "link\n";
    // A path that happens to hold backslash-n is converted too.
    QTest::newRow("path") << R"(Could not open file: C:\new\file.txt)"
                          << "Could not open file: C:\new\\file.txt";
    QTest::newRow("capital N untouched") << R"(a\Nb)" << R"(a\Nb)";
    QTest::newRow("backslash alone") << R"(a\)" << R"(a\)";
}

void TestMessages::lineBreaks()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(ConvertMessageLineBreaks(text), shown);

    ScriptedMessageBoxes boxes;
    MessageBoxSeam seam(&boxes);
    // The same text goes through a box as well, which proves that the box functions do the
    // conversion themselves and that callers pass the text unconverted.
    InfoBox(text);
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown[0].text, shown);
}

void TestMessages::captionsAreExact_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    auto row = [](Msg id, const char *name, const char *caption) {
        QTest::newRow(name) << int(id) << QString::fromLatin1(name) << QString::fromUtf8(caption);
    };
    row(Msg::string_languageFile, "string_languageFile", "Orvane.ENG");
    row(Msg::string_iniFail, "string_iniFail",
        "Failed to read INI file. The file is being used by another process.");
    row(Msg::string_saveChanges, "string_saveChanges", "Save changes to text?");
    // The trailing space belongs to the message, because callers append the path directly, as a
    // row of the last test does.
    row(Msg::string_openFileFailed, "string_openFileFailed", "Could not open file: ");
    // The table text keeps its backslash-n: MessageText() returns it as written, and the
    // conversion happens only when a box is shown.
    row(Msg::string_ctrlClickLink, "string_ctrlClickLink", R"(CTRL + click to open link\n)");
    row(Msg::string_statusColumn, "string_statusColumn", ", Col: ");
    row(Msg::string_occurence, "string_occurence", "Occurences in text: ");
    row(Msg::string_occurences, "string_occurences", " occurrences in the text.");
    row(Msg::string_iniWriteFail, "string_iniWriteFail",
        "Failed to write to INI file, make sure the file is not write protected. Do you want "
        "store program settings to the registry instead?");
    row(Msg::string_statusSelLength, "string_statusSelLength", "Sel: ");
    row(Msg::string_writeToRegDenied, "string_writeToRegDenied",
        "You have selected to not allow anything to be written to the registry, change this "
        "setting in the Options dialog, press OK and try again.");
    row(Msg::string_noRegistryWriteWarning, "string_noRegistryWriteWarning",
        R"(Are you sure you want to disable all write access to the windows registry?\n\nOrvane will not be able to:\n - Change application language from the Options dialog\n - Integrate into shell\n - Associate files\n - Make Orvane searchable from the start menu without a shortcut\n)");
}

void TestMessages::captionsAreExact()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    // Name and text are checked for the same id, so an entry inserted in the table but not in the
    // enum, or the reverse, shows up as a mismatch from that point on.
    QCOMPARE(QString::fromLatin1(MessageName(Msg(id))), name);
    QCOMPARE(MessageText(Msg(id)), caption);
}

void TestMessages::namesFollowTheirEntries()
{
    // Every entry's name is a distinct "string_" label.
    QSet<QString> names;
    // Walks the table by position, so ids must run from 0 to MessageCount() - 1 without gaps. New
    // entries are covered without a change here.
    for (int i = 0; i < MessageCount(); ++i) {
        const QString name = QString::fromLatin1(MessageName(Msg(i)));
        QVERIFY2(name.startsWith(QLatin1String("string_")), qPrintable(name));
        QVERIFY2(!names.contains(name), qPrintable(name));
        names.insert(name);
        QVERIFY(!QString::fromUtf8(MessageSourceText(Msg(i))).isEmpty());
    }
}

void TestMessages::textIsLookedUpAtUse()
{
    QCOMPARE(MessageText(Msg::string_saveChanges), QStringLiteral("Save changes to text?"));
    MarkerTranslator translator;
    QCoreApplication::installTranslator(&translator);
    QCOMPARE(MessageText(Msg::string_saveChanges), QStringLiteral("[Save changes to text?]"));
    QCoreApplication::removeTranslator(&translator);
    // Once the translator is removed the source text returns, so the marked text was not kept from
    // the lookup before.
    QCOMPARE(MessageText(Msg::string_saveChanges), QStringLiteral("Save changes to text?"));
}

void TestMessages::boxKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("answer");
    // The enums are stored as int so that the table can hold them without meta-type registration.
    // The first column picks the function called in boxKinds().
    QTest::newRow("error ok") << 0 << int(MessageIcon::Error) << int(MessageButtons::Ok) << int(platform::IDOK);
    QTest::newRow("error ync") << 0 << int(MessageIcon::Error) << int(MessageButtons::YesNoCancel) << int(platform::IDCANCEL);
    QTest::newRow("warning yn") << 1 << int(MessageIcon::Warning) << int(MessageButtons::YesNo) << int(platform::IDNO);
    QTest::newRow("warning ync") << 1 << int(MessageIcon::Warning) << int(MessageButtons::YesNoCancel) << int(platform::IDYES);
    QTest::newRow("info") << 2 << int(MessageIcon::Information) << int(MessageButtons::Ok) << int(platform::IDOK);
    QTest::newRow("question") << 3 << int(MessageIcon::Question) << int(MessageButtons::YesNo) << int(platform::IDYES);
}

void TestMessages::boxKinds()
{
    QFETCH(int, kind);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(int, answer);
    ScriptedMessageBoxes boxes;
    // The queued answer is what the scripted box returns, so comparing it with the result shows
    // that the box function passes the user's choice on unchanged.
    boxes.answers.enqueue(answer);
    MessageBoxSeam seam(&boxes);
    const auto b = MessageButtons(buttons);
    int result = 0;
    switch (kind) {
    case 0: result = ErrorBox(QStringLiteral("text"), b); break;
    case 1: result = WarningBox(QStringLiteral("text"), b); break;
    case 2: result = InfoBox(QStringLiteral("text"), b); break;
    default: result = QuestionBox(QStringLiteral("text"), b); break;
    }
    QCOMPARE(result, answer);
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown[0].caption, QStringLiteral("Orvane"));
    QCOMPARE(int(boxes.shown[0].icon), icon);
    QCOMPARE(int(boxes.shown[0].buttons), buttons);
}

void TestMessages::unicodeFailHasTwoLineBreaks()
{
    ScriptedMessageBoxes boxes;
    MessageBoxSeam seam(&boxes);
    WarningBox(MessageText(Msg::string_unicodeFail), MessageButtons::YesNo);
    // Only the end of the text is compared: the space before the breaks is part of the message,
    // and both breaks must arrive as real line feeds.
    QVERIFY(boxes.shown[0].text.endsWith(
        QStringLiteral("Save As dialogue. \n\nAre you sure you want to continue?")));
}

void TestMessages::boxClosesFindWindow()
{
    QDialog find;
    find.show();
    SetFindWindow(&find);
    ScriptedMessageBoxes boxes;
    // Starts as true so that the test fails if the hook never runs.
    bool findVisibleDuringBox = true;
    // The hook runs while the box is up. Checking only after the call could not tell whether the
    // find window was closed before the box or after it.
    boxes.onShow = [&] { findVisibleDuringBox = find.isVisible(); };
    MessageBoxSeam seam(&boxes);

    ErrorBox(QStringLiteral("x"));
    QVERIFY(!findVisibleDuringBox);
    QVERIFY(!find.isVisible());
    // The registered pointer refers to a local dialog. It has to be cleared before that dialog
    // goes out of scope, or a later box would reach for a destroyed window.
    SetFindWindow(nullptr);
}

void TestMessages::findWindowOwnBoxKeepsItOpen()
{
    QDialog find;
    find.show();
    SetFindWindow(&find);
    ScriptedMessageBoxes boxes;
    MessageBoxSeam seam(&boxes);

    FindWindowInfoBox(QStringLiteral(R"(Text: abc\n)"));
    // The opposite of the test above: a box raised through this function leaves the registered
    // find window on screen.
    QVERIFY(find.isVisible());
    QCOMPARE(boxes.shown[0].caption, QStringLiteral("Orvane"));
    QCOMPARE(boxes.shown[0].icon, MessageIcon::Information);
    SetFindWindow(nullptr);
}

void TestMessages::realBoxShowsPlainText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("tag in a file name")
        << MessageText(Msg::string_openFileFailed) + QStringLiteral("/tmp/<b>x.nfo")
        << "Could not open file: /tmp/<b>x.nfo";
    QTest::newRow("tag and line breaks") << R"(<i>one</i>\ntwo\n\nthree)"
                                         << "<i>one</i>\ntwo\n\nthree";
    // As plain text the entity stays five characters long; read as rich text it would shrink to a
    // single ampersand.
    QTest::newRow("entity") << "a &amp; b.nfo" << "a &amp; b.nfo";
}

// The real Qt box, not a scripted one: what it is given is what it shows,
// tags, entities and line breaks included.
void TestMessages::realBoxShowsPlainText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);

    // Both formats start as AutoText, Qt's own default, so a box that never sets the format fails
    // the comparison with PlainText.
    Qt::TextFormat boxFormat = Qt::AutoText, labelFormat = Qt::AutoText;
    QString labelText, title;
    bool found = false;
    // Has to be set up before WarningBox(), which blocks until the box is closed. The callback
    // copies what it needs into the locals, because the box is not there to ask once the call has
    // returned.
    WhenModalShows<QMessageBox>([&](QMessageBox *box) {
        found = true;
        boxFormat = box->textFormat();
        title = box->windowTitle();
        // This is the object name Qt gives the label holding the main text. If it is not found,
        // the label's format stays AutoText and the check below fails.
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            labelFormat = label->textFormat();
            labelText = label->text();
        }
        // Clicking the button closes the box and so ends the blocking call. The click also tests
        // the way from a real Qt button to the IDNO result.
        box->button(QMessageBox::No)->click();
    });
    QCOMPARE(WarningBox(text, MessageButtons::YesNo), int(platform::IDNO));
    QVERIFY(found);
    QCOMPARE(title, QStringLiteral("Orvane"));
    QCOMPARE(boxFormat, Qt::PlainText);
    QCOMPARE(labelFormat, Qt::PlainText);
    QCOMPARE(labelText, shown);
}

QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
