// The first look at a file: byte-order mark, doubled CRs and the cleaned
// copy, and where that copy may be written.

#include "documents/text_loader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Drives the text loader through a QtTest class: byte-order mark detection, cleaning of doubled
// CRs into a temporary copy, and the choice of folder for that copy. Before each data row, init()
// builds a scratch tree and points TEMP, TMPDIR and the loader's program folder into it, and
// cleanup() restores the environment and deletes the tree. The tests then call
// CheckEncodingAndLineEnding() on a file, pipe or device and compare the returned mark, the
// tempWritten flag and the bytes found at TempFilePath(). That path is process-wide state which
// outlives a single test, so the check for an empty path has to run before any copy is made.
Q_DECLARE_METATYPE(BomEncoding)
Q_DECLARE_METATYPE(TextEncoding)

namespace {

// A failed open yields a marker text instead of an empty array, so a missing copy can't pass for
// an empty one in a comparison.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

// False on a failed open or a short write. The QFile closes on return, so the bytes are flushed
// before the caller hands the path to the loader.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Appends whole QByteArrays, so pieces with embedded NULs are repeated at full length.
QByteArray repeated(const QByteArray &piece, int times)
{
    QByteArray out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Delivers its bytes, then fails every read once `failAt` bytes are out
// (reports the end instead when that is all of them).
class FailingDevice : public QIODevice {
public:
    FailingDevice(const QByteArray &bytes, qint64 failAt) : m_bytes(bytes), m_failAt(failAt) {}
    // A sequential device can't seek back, so a loader given this one has to keep the bytes it
    // read while checking if it wants them in the copy.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Failure is -1 and the end is 0. With 10 bytes and failAt 10, the read after the tenth
        // byte returns 0; with failAt 7, the read after the seventh returns -1.
        if (m_pos >= m_failAt)
            return m_pos >= m_bytes.size() ? 0 : -1;
        // The read is cut short at the failure point, so the bytes before it are still delivered
        // and the error comes on the next call. The count can't go negative, because m_pos never
        // passes the smaller of the two limits.
        const qint64 n = qMin(maxSize, qMin<qint64>(m_failAt, m_bytes.size()) - m_pos);
        memcpy(data, m_bytes.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_failAt;
    qint64 m_pos = 0;
};

} // namespace

class TstTextLoader : public QObject {
    Q_OBJECT

private:
    // Owned by the test object from init() to cleanup(); deleting it removes the folder and
    // everything in it.
    QTemporaryDir *m_scratch = nullptr;
    QString m_temp;     // $TEMP
    QString m_system;   // $TMPDIR, the system temporary folder
    QString m_program;  // the program folder
    QByteArray m_savedTemp, m_savedTmpdir;
    // qgetenv() gives an empty array both for an unset variable and for one set to nothing, so
    // these flags tell cleanup() whether to restore or to unset.
    bool m_hadTemp = false, m_hadTmpdir = false;

    // Writes the source directly into the scratch folder, not into one of the three candidate
    // folders, so it never counts as a leftover copy. A second call with the same name overwrites
    // the first file.
    QString fixture(const QByteArray &bytes, const QString &name = QStringLiteral("in.nfo"))
    {
        const QString path = m_scratch->filePath(name);
        writeBytes(path, bytes);
        return path;
    }

    static QStringList filesIn(const QString &folder)
    {
        // Hidden and System are included so that a leftover dot file or special file is seen too.
        // Subfolders are not listed.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    // A failing QVERIFY2 returns from this helper only, not from the test that called it, so
    // callers use it as their last step.
    void verifyNoFixedName()
    {
        for (const QString &folder : {m_temp, m_system, m_program, m_scratch->path()})
            QVERIFY2(!QFile::exists(QDir(folder).filePath("orvtmp.nfo")), qPrintable(folder));
    }

private slots:
    // Runs first: nothing has been written yet in this process.
    void tempFilePathIsEmptyBeforeAnyCopy()
    {
        QVERIFY(TempFilePath().isEmpty());
    }

    // QtTest calls this before each test function and again for each data row, so no row sees
    // files left by another.
    void init()
    {
        m_hadTemp = qEnvironmentVariableIsSet("TEMP");
        m_savedTemp = qgetenv("TEMP");
        m_hadTmpdir = qEnvironmentVariableIsSet("TMPDIR");
        m_savedTmpdir = qgetenv("TMPDIR");
        // Created while TMPDIR still has its outside value, so the scratch folder lies in the real
        // temporary folder and not inside itself.
        m_scratch = new QTemporaryDir;
        QVERIFY(m_scratch->isValid());
        m_temp = m_scratch->filePath("temp");
        m_system = m_scratch->filePath("system");
        m_program = m_scratch->filePath("program");
        for (const QString &folder : {m_temp, m_system, m_program})
            QVERIFY(QDir().mkpath(folder));
        qputenv("TEMP", m_temp.toLocal8Bit());
        qputenv("TMPDIR", m_system.toLocal8Bit());
        // The setting stays in the process and cleanup() doesn't reset it; setting it here each
        // time undoes what noFolderUsable() changes.
        SetLoaderProgramFolder(m_program);
    }

    void cleanup()
    {
        if (m_hadTemp)
            qputenv("TEMP", m_savedTemp);
        else
            qunsetenv("TEMP");
        if (m_hadTmpdir)
            qputenv("TMPDIR", m_savedTmpdir);
        else
            qunsetenv("TMPDIR");
        delete m_scratch;
        m_scratch = nullptr;
    }

    void netEffect_data()
    {
        QTest::addColumn<QByteArray>("source");
        // QFETCH and addColumn need the enums as metatypes, which the declarations at the top
        // provide.
        QTest::addColumn<BomEncoding>("bom");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<QByteArray>("copy");

        const QByteArray x399(399, 'x');
        const QByteArray x400(400, 'x');

        QTest::newRow("empty file") << QByteArray() << BomEncoding::None << false << QByteArray();
        // The copy is made only when a doubled CR is found. It then shrinks each run of CRs to one
        // and gives each LF without a CR one of its own.
        QTest::newRow("CR CR LF lines") << QByteArray("one\r\r\ntwo\r\r\n") << BomEncoding::None << true
                                        << QByteArray("one\r\ntwo\r\n");
        QTest::newRow("longer CR runs before LF")
            << QByteArray("a\r\r\r\nb\r\r\r\r\r\nc") << BomEncoding::None << true << QByteArray("a\r\nb\r\nc");
        QTest::newRow("A CR CR B, no LF") << QByteArray("A\r\rB") << BomEncoding::None << true << QByteArray("A\rB");
        QTest::newRow("run of CRs at the end") << QByteArray("A\r\r\r\r") << BomEncoding::None << true
                                               << QByteArray("A\r");
        QTest::newRow("doubled CR at bytes 0 and 1") << QByteArray("\r\r") << BomEncoding::None << true
                                                     << QByteArray("\r");
        QTest::newRow("every kind of line end together")
            << QByteArray("a\r\rb\nc\r\nd\re\r\r\r\n\nf\n") << BomEncoding::None << true
            << QByteArray("a\rb\r\nc\r\nd\re\r\n\r\nf\r\n");
        // A lone LF is no reason to copy by itself. The same LF gains a CR only in rows where a
        // doubled CR elsewhere triggers the copy.
        QTest::newRow("LF only, no doubled CR") << QByteArray("one\ntwo\n") << BomEncoding::None << false
                                                << QByteArray();
        QTest::newRow("lone CRs only") << QByteArray("one\rtwo\r") << BomEncoding::None << false << QByteArray();
        QTest::newRow("CR LF only") << QByteArray("one\r\ntwo\r\n") << BomEncoding::None << false << QByteArray();

        QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBFtext\r\n") << BomEncoding::Utf8 << false
                                    << QByteArray();
        QTest::newRow("UTF-8 mark, CR CR LF: the copy keeps the mark")
            << QByteArray("\xEF\xBB\xBFone\r\r\ntwo") << BomEncoding::Utf8 << true
            << QByteArray("\xEF\xBB\xBFone\r\ntwo");
        // UTF-16 data needs the explicit length, because the one-argument constructor stops at the
        // first NUL byte.
        QTest::newRow("UTF-16 LE mark") << QByteArray("\xFF\xFEo\0\r\0\n\0", 8) << BomEncoding::Utf16LE << false
                                        << QByteArray();
        QTest::newRow("UTF-16 LE mark alone") << QByteArray("\xFF\xFE") << BomEncoding::Utf16LE << false
                                              << QByteArray();
        QTest::newRow("UTF-16 BE mark") << QByteArray("\xFE\xFF\0o", 4) << BomEncoding::Utf16BE << false
                                        << QByteArray();
        QTest::newRow("FF FE then anything is UTF-16 LE") << QByteArray("\xFF\xFE\xBF") << BomEncoding::Utf16LE
                                                          << false << QByteArray();
        QTest::newRow("two bytes of the UTF-8 mark") << QByteArray("\xEF\xBB") << BomEncoding::None << false
                                                     << QByteArray();
        QTest::newRow("one byte FF") << QByteArray("\xFF") << BomEncoding::None << false << QByteArray();
        QTest::newRow("mark not at the start") << QByteArray("a\xEF\xBB\xBF") << BomEncoding::None << false
                                               << QByteArray();
        // UTF-16 is looked at in 16-bit units of its byte order.
        QTest::newRow("UTF-16 LE CR CR LF is cleaned in units")
            << QByteArray("\xFF\xFE\r\0\r\0\n\0", 8) << BomEncoding::Utf16LE << true
            << QByteArray("\xFF\xFE\r\0\n\0", 6);
        // Source and copy are both 16 bytes: the doubled CR loses one two-byte unit and the LF
        // alone gains one. The final CR before c stays alone.
        QTest::newRow("UTF-16 BE CR CR, LF alone, lone CR")
            << QByteArray("\xFE\xFF\0a\0\r\0\r\0b\0\n\0\r\0c", 16) << BomEncoding::Utf16BE << true
            << QByteArray("\xFE\xFF\0a\0\r\0b\0\r\0\n\0\r\0c", 16);
        // The bytes after the mark are 2E 0D, 0D 00, 0A 00. Two 0D bytes touch, but they belong to
        // different units, so a bytewise search would report a doubled CR that isn't there.
        QTest::newRow("UTF-16 LE U+0D2E before CR LF is no doubled CR")
            << QByteArray("\xFF\xFE\x2E\x0D\x0D\0\n\0", 8) << BomEncoding::Utf16LE << false << QByteArray();
        QTest::newRow("UTF-16 BE CR before U+0D2E is no doubled CR")
            << QByteArray("\xFE\xFF\0a\0\x0D\x0D\x2E\0\x0D", 10) << BomEncoding::Utf16BE << false
            << QByteArray();
        // The 41 at the end is half a unit. It must be carried over as it is, giving 7 bytes from
        // 9.
        QTest::newRow("UTF-16 LE odd last byte is kept")
            << QByteArray("\xFF\xFE\r\0\r\0\n\0\x41", 9) << BomEncoding::Utf16LE << true
            << QByteArray("\xFF\xFE\r\0\n\0\x41", 7);

        // Every byte value passes unchanged, except that LF gains its CR.
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        QByteArray allCleaned = all;
        allCleaned.replace("\n", "\r\n");
        // The CR inside the run of values sits between 0C and 0E, so it is a lone one and stays.
        // The copy has 258 bytes: one CR, then 256 values plus the CR added before LF.
        QTest::newRow("all 256 byte values after a doubled CR")
            << QByteArray("\r\r") + all << BomEncoding::None << true << QByteArray("\r") + allCleaned;

        // With 399 leading bytes the CRs sit at offsets 399 and 400, counted from 0; with 400 they
        // sit at 400 and 401. These rows move the pair across offset 400, and the result must not
        // depend on it.
        QTest::newRow("doubled CR at 399 and 400 is found")
            << x399 + "\r\r\nz\n" << BomEncoding::None << true << x399 + "\r\nz\r\n";
        QTest::newRow("doubled CR at 399 and 400, LF at 401")
            << x399 + "\r\r\n" << BomEncoding::None << true << x399 + "\r\n";
        QTest::newRow("doubled CR at 400 and 401 is found")
            << x400 + "\r\r\n" << BomEncoding::None << true << x400 + "\r\n";
        // The five LF lines ahead of the first doubled CR must come out with CR LF as well, so the
        // copy has to be cleaned from the start of the file and not from the place of the find.
        QTest::newRow("doubled CR far into the file is found")
            << repeated(x400 + "\n", 5) + "a\r\r\r\n" << BomEncoding::None << true
            << repeated(x400 + "\r\n", 5) + "a\r\n";
        QTest::newRow("found early, cleaned to the end")
            << QByteArray("\r\r") + x400 + "\r\r\r\n" + x400 + "\n" << BomEncoding::None << true
            << QByteArray("\r") + x400 + "\r\n" + x400 + "\r\n";

        // Large enough for many reads; a period of 13 puts line ends across
        // any buffer boundary.
        const QByteArray piece("ab\r\r\ncd\ne\rf\r\r", 13);
        const QByteArray cleaned("ab\r\ncd\r\ne\rf\r", 12);
        QTest::newRow("large file") << repeated(piece, 40000) << BomEncoding::None << true
                                    << repeated(cleaned, 40000);
        // The first doubled CR only after a megabyte, split across reads.
        const QByteArray lines = repeated(QByteArray("ab\r\n", 4), 300000);
        // The lines before it take 1,200,000 bytes and are already CR LF, so a search that stopped
        // early would report nothing to copy.
        QTest::newRow("first doubled CR after a megabyte")
            << lines + "\r\r\nz" << BomEncoding::None << true << lines + "\r\nz";
    }

    void netEffect()
    {
        QFETCH(QByteArray, source);
        QFETCH(BomEncoding, bom);
        QFETCH(bool, copied);
        QFETCH(QByteArray, copy);

        const QString path = fixture(source);
        // Preset to the opposite of the expected value, so the comparison fails if the call leaves
        // the flag untouched.
        bool tempWritten = !copied;
        QCOMPARE(CheckEncodingAndLineEnding(path, tempWritten, true), bom);
        QCOMPARE(tempWritten, copied);
        if (copied) {
            QCOMPARE(QFileInfo(TempFilePath()).absolutePath(), QFileInfo(m_temp).absoluteFilePath());
            QCOMPARE(readAll(TempFilePath()), copy);
            // Once the named copy is removed, the folder must be empty. That catches a second or
            // half-written file, and in rows without a copy any file at all.
            QVERIFY(QFile::remove(TempFilePath()));
        }
        QVERIFY(filesIn(m_temp).isEmpty());
        // The source must be unchanged, whether or not a copy was made.
        QCOMPARE(readAll(path), source);
    }

    void shortFormNeverWrites_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<BomEncoding>("bom");
        QTest::newRow("UTF-16 LE settings") << QByteArray("\xFF\xFE[\0S\0\r\0\n\0", 10) << BomEncoding::Utf16LE;
        QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF\0[", 4) << BomEncoding::Utf16BE;
        QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBF[S]\r\r\n") << BomEncoding::Utf8;
        // The full form would copy this one. The short form must report only the mark and leave
        // the doubled CRs alone.
        QTest::newRow("doubled CRs at the start") << QByteArray("\r\r\r\r\r\r\r\n") << BomEncoding::None;
        QTest::newRow("empty") << QByteArray() << BomEncoding::None;
    }

    void shortFormNeverWrites()
    {
        QFETCH(QByteArray, source);
        QFETCH(BomEncoding, bom);
        // May hold a path from an earlier test, so the test asks for an unchanged value rather
        // than an empty one.
        const QString before = TempFilePath();
        bool tempWritten = true;
        QCOMPARE(CheckEncodingAndLineEnding(fixture(source), tempWritten, false), bom);
        QCOMPARE(tempWritten, false);
        QCOMPARE(TempFilePath(), before);
        for (const QString &folder : {m_temp, m_system, m_program})
            QVERIFY(filesIn(folder).isEmpty());
    }

    // A pipe whose writer sends five bytes and then waits for the check to
    // finish: a check that asked for a sixth byte would hang until the writer
    // gives up.
    void shortFormReadsAtMostFiveBytes()
    {
        const QByteArray fifo = QFile::encodeName(m_scratch->filePath("fifo"));
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        QSemaphore checkDone;
        std::atomic<bool> writerGaveUp {false};
        // Opening a FIFO for writing blocks until a reader opens it, so the writer needs its own
        // thread; on one thread both sides would wait for each other.
        std::thread writer([&] {
            const int fd = ::open(fifo.constData(), O_WRONLY);
            if (fd < 0)
                return;
            // The literal is split because A is a hex digit and would otherwise be read as part of
            // the \xFE escape.
            const ssize_t written = ::write(fd, "\xFF\xFE" "A\0B", 5);
            Q_UNUSED(written);
            // Keeps the write end open while it waits, so a read past the fifth byte finds no end
            // of file and blocks. After 30 seconds the writer gives up, closes the pipe and so
            // lets the test fail instead of hanging.
            writerGaveUp = !checkDone.tryAcquire(1, 30000);
            ::close(fd);
        });
        // No QCOMPARE or QVERIFY may come between starting the thread and joining it: they return
        // on failure, and destroying a joinable std::thread ends the process.
        bool tempWritten = true;
        const BomEncoding bom = CheckEncodingAndLineEnding(QFile::decodeName(fifo), tempWritten, false);
        // Must come before join(), or the join would wait out the writer's full timeout and the
        // flag would be set wrongly.
        checkDone.release();
        writer.join();
        QVERIFY2(!writerGaveUp, "the short form waited for more than five bytes");
        QCOMPARE(bom, BomEncoding::Utf16LE);
        QCOMPARE(tempWritten, false);
    }

    void unreadablePath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing file") << QStringLiteral("missing.nfo");
        QTest::newRow("a folder") << QStringLiteral("folder.nfo");
    }

    void unreadablePath()
    {
        QFETCH(QString, name);
        QVERIFY(QDir(m_scratch->path()).mkpath("folder.nfo"));
        // Both forms must treat a path that can't be read as a file without a mark, and must clear
        // the flag that was preset to true.
        for (bool scanWhole : {true, false}) {
            bool tempWritten = true;
            QCOMPARE(CheckEncodingAndLineEnding(m_scratch->filePath(name), tempWritten, scanWhole),
                     BomEncoding::None);
            QCOMPARE(tempWritten, false);
        }
        QVERIFY(filesIn(m_temp).isEmpty());
    }

    void readFailure_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<qint64>("failAt");
        QTest::addColumn<BomEncoding>("bom");
        // The first doubled CR comes right after the mark, at offsets 3 and 4, so the later
        // failure points hit a loader that already has a reason to copy.
        const QByteArray big = QByteArray("\xEF\xBB\xBF\r\r\n") + repeated("line\r\r\n", 40000);
        QTest::newRow("fails at once") << big << qint64(0) << BomEncoding::None;
        // The three mark bytes arrive before the error, so the mark is still reported although the
        // rest of the text is lost.
        QTest::newRow("fails after the mark") << big << qint64(3) << BomEncoding::Utf8;
        QTest::newRow("fails after the scanned part") << big << qint64(401) << BomEncoding::Utf8;
        QTest::newRow("fails in the middle") << big << qint64(big.size() / 2) << BomEncoding::Utf8;
        QTest::newRow("fails one byte before the end") << big << qint64(big.size() - 1) << BomEncoding::Utf8;
    }

    // A partial text never stands in for the file, and no partial copy stays.
    void readFailure()
    {
        QFETCH(QByteArray, source);
        QFETCH(qint64, failAt);
        QFETCH(BomEncoding, bom);
        FailingDevice device(source, failAt);
        QVERIFY(device.open(QIODevice::ReadOnly));
        bool tempWritten = true;
        QCOMPARE(CheckEncodingAndLineEnding(device, tempWritten, true), bom);
        QCOMPARE(tempWritten, false);
        QVERIFY(filesIn(m_temp).isEmpty());
    }

    // The counterpart to readFailure(): the same kind of device ends normally because failAt
    // equals the size. It can't be rewound, so the expected full copy shows that the bytes read
    // during the check aren't lost.
    void deviceReadToTheEndIsCopied()
    {
        const QByteArray source = repeated("line\r\r\n", 40000);
        FailingDevice device(source, source.size());
        QVERIFY(device.open(QIODevice::ReadOnly));
        bool tempWritten = false;
        QCOMPARE(CheckEncodingAndLineEnding(device, tempWritten, true), BomEncoding::None);
        QVERIFY(tempWritten);
        QCOMPARE(readAll(TempFilePath()), repeated("line\r\n", 40000));
    }

    // A file read as UTF-16 whatever its mark says is looked at in that
    // form's units.
    void readAsUtf16UsesUnits_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<TextEncoding>("readAs");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<QByteArray>("copy");
        const QByteArray malayalam("\x2E\x0D\x0D\0\n\0", 6);
        // Taken as bytes, 2E 0D 0D 00 0A 00 has a doubled CR and an LF after a NUL. One CR goes
        // and one is added before the LF, so the length stays 6.
        QTest::newRow("bytes by default") << malayalam << TextEncoding::None << true
                                          << QByteArray("\x2E\x0D\0\r\n\0", 6);
        // The same bytes as units are U+0D2E, CR, LF: an ordinary line end, so nothing is copied.
        QTest::newRow("read as UTF-16 LE") << malayalam << TextEncoding::Utf16LE << false << QByteArray();
        QTest::newRow("read as UTF-16 BE") << QByteArray("\0\r\0\r\0\n", 6) << TextEncoding::Utf16BE << true
                                           << QByteArray("\0\r\0\n", 4);
        // An explicit encoding outranks the mark. In UTF-16 LE units this would be U+0D2E and a
        // single CR, but as ANSI bytes it holds a doubled CR.
        QTest::newRow("UTF-16 mark read as ANSI: bytes")
            << QByteArray("\xFF\xFE\x2E\x0D\x0D\0", 6) << TextEncoding::Ansi << true
            << QByteArray("\xFF\xFE\x2E\x0D\0", 5);
    }

    void readAsUtf16UsesUnits()
    {
        QFETCH(QByteArray, source);
        QFETCH(TextEncoding, readAs);
        QFETCH(bool, copied);
        QFETCH(QByteArray, copy);
        bool tempWritten = !copied;
        CheckEncodingAndLineEnding(fixture(source), tempWritten, true, readAs);
        QCOMPARE(tempWritten, copied);
        if (copied)
            QCOMPARE(readAll(TempFilePath()), copy);
    }

    // A device that can seek is read again from its start for the copy.
    void seekableDeviceIsCopiedFromItsStart()
    {
        // The doubled CR comes after 600,000 bytes of ordinary lines, so a copy begun at the
        // current read position would lack most of the text.
        QByteArray source = repeated("line\r\n", 100000) + "x\r\r\n";
        QBuffer buffer(&source);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        bool tempWritten = false;
        CheckEncodingAndLineEnding(buffer, tempWritten, true);
        QVERIFY(tempWritten);
        QCOMPARE(readAll(TempFilePath()), repeated("line\r\n", 100000) + "x\r\n");
    }

    void copyHasAUniqueName()
    {
        const QString path = fixture("a\r\r\nb");
        bool first = false, second = false;
        CheckEncodingAndLineEnding(path, first, true);
        // TempFilePath() names only the latest copy, so the first path has to be taken before the
        // second call replaces it.
        const QString firstCopy = TempFilePath();
        CheckEncodingAndLineEnding(path, second, true);
        const QString secondCopy = TempFilePath();
        QVERIFY(first);
        QVERIFY(second);
        QVERIFY(firstCopy != secondCopy);
        for (const QString &copy : {firstCopy, secondCopy}) {
            // The first copy must survive the second call; a new copy doesn't remove the older
            // one.
            QVERIFY(QFile::exists(copy));
            QCOMPARE(readAll(copy), QByteArray("a\r\nb"));
            QVERIFY2(QRegularExpression("^orvtmp-[^/]+\\.nfo$").match(QFileInfo(copy).fileName()).hasMatch(),
                     qPrintable(copy));
        }
        verifyNoFixedName();
    }

    // The copy must not be readable by other users of a shared folder.
    void copyIsPrivate()
    {
        bool tempWritten = false;
        CheckEncodingAndLineEnding(fixture("a\r\r\n"), tempWritten, true);
        QVERIFY(tempWritten);
        // Only the group and other bits are compared. The owner's bits are left out of the mask.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        QCOMPARE(QFile::permissions(TempFilePath()) & others, QFile::Permissions());
    }

    void copyFolderFallback_data()
    {
        QTest::addColumn<QString>("temp");    // "unset", or a name in the scratch folder
        QTest::addColumn<QString>("tmpdir");  // "" keeps the usable system folder
        QTest::addColumn<QString>("expected"); // "temp", "system", "program"
        QTest::newRow("TEMP usable") << "temp" << "" << "temp";
        QTest::newRow("TEMP not set") << "unset" << "" << "system";
        // A regular file can't hold entries for any user, root included, while a folder with its
        // permission bits cleared would still be writable for root.
        QTest::newRow("TEMP is a regular file") << "plain-file" << "" << "system";
        // The missing folder must be passed over, not created, or the copy would land there
        // instead of in the system folder.
        QTest::newRow("TEMP is a missing folder") << "missing/folder" << "" << "system";
        QTest::newRow("TEMP and system folder unusable") << "plain-file" << "missing/folder" << "program";
        QTest::newRow("TEMP unset, system folder a file") << "unset" << "plain-file" << "program";
    }

    void copyFolderFallback()
    {
        QFETCH(QString, temp);
        QFETCH(QString, tmpdir);
        QFETCH(QString, expected);
        writeBytes(m_scratch->filePath("plain-file"), "not a folder");
        if (temp == "unset")
            qunsetenv("TEMP");
        else
            qputenv("TEMP", m_scratch->filePath(temp).toLocal8Bit());
        if (!tmpdir.isEmpty())
            qputenv("TMPDIR", m_scratch->filePath(tmpdir).toLocal8Bit());

        bool tempWritten = false;
        CheckEncodingAndLineEnding(fixture("a\r\r\nb"), tempWritten, true);
        QVERIFY(tempWritten);
        // The expected values double as the folder names that init() creates in the scratch tree.
        QCOMPARE(QFileInfo(TempFilePath()).absolutePath(), m_scratch->filePath(expected));
        QCOMPARE(readAll(TempFilePath()), QByteArray("a\r\nb"));
        verifyNoFixedName();
    }

    void noFolderUsable()
    {
        writeBytes(m_scratch->filePath("plain-file"), "not a folder");
        qputenv("TEMP", m_scratch->filePath("plain-file").toLocal8Bit());
        qputenv("TMPDIR", m_scratch->filePath("missing").toLocal8Bit());
        // Closes the last fallback, so all three candidates are unusable for this test.
        SetLoaderProgramFolder(m_scratch->filePath("plain-file"));
        const QString before = TempFilePath();
        bool tempWritten = true;
        // With nowhere to write, the mark is still reported; only the copy is given up, and the
        // last known copy path stays as it was.
        QCOMPARE(CheckEncodingAndLineEnding(fixture("\xEF\xBB\xBF" "a\r\r\n"), tempWritten, true),
                 BomEncoding::Utf8);
        QCOMPARE(tempWritten, false);
        QCOMPARE(TempFilePath(), before);
    }

    void encodingOfBom_data()
    {
        QTest::addColumn<BomEncoding>("bom");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::newRow("none") << BomEncoding::None << TextEncoding::None;
        QTest::newRow("UTF-8") << BomEncoding::Utf8 << TextEncoding::Utf8;
        QTest::newRow("UTF-16 LE") << BomEncoding::Utf16LE << TextEncoding::Utf16LE;
        QTest::newRow("UTF-16 BE") << BomEncoding::Utf16BE << TextEncoding::Utf16BE;
    }

    // The mapping is one to one, and no mark gives TextEncoding::None rather than a guessed
    // encoding.
    void encodingOfBom()
    {
        QFETCH(BomEncoding, bom);
        QFETCH(TextEncoding, encoding);
        QCOMPARE(EncodingOfBom(bom), encoding);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc output has to be
// included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstTextLoader)
#include "tst_text_loader.moc"
