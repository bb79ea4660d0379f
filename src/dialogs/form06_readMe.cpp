/*
 * Names, reads and shows a readme file. ReadReadMeFile checks the path, reads the bytes up to a
 * limit, picks the encoding and returns either the text or a reason. The dialog calls it through
 * FormActivate whenever the program shows the window, so readMeFile must be set before that. The
 * memo gets its look and placeholder text just before the first load.
 */
#include "dialogs/form06_readMe.h"

#include "documents/document_files.h"
#include "messages/message_boxes.h"
#include "platform/codecs.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

// Readme files are a few dozen KiB; anything far larger is not one.
static constexpr qint64 kMaxReadMeBytes = 4 * 1024 * 1024;

QString ReadMeFileName(const QString &programFolder, const QString &languageFile)
{
    const qsizetype dot = languageFile.lastIndexOf(QLatin1Char('.'));
    // For "Orvane." the dot is at 6 and the size is 7, so nothing would follow it; the whole name
    // is kept and the file becomes "readme_Orvane..txt".
    const QString suffix = dot < 0 || dot == languageFile.size() - 1 ? languageFile : languageFile.mid(dot + 1);
    // No separator is added, so programFolder has to end with one.
    return programFolder + QStringLiteral("readme_") + suffix + QStringLiteral(".txt");
}

ReadMeText ReadReadMeFile(const QString &path)
{
    ReadMeText result;
    // A missing file gives no problem here; it is the failed open in ReadDocumentBytes that
    // supplies the reason.
    result.reason = DocumentFileProblem(path);
    if (!result.reason.isEmpty())
        return result;
    DocumentBytes read = ReadDocumentBytes(path, kMaxReadMeBytes);
    if (!read.ok) {
        result.reason = read.reason;
        return result;
    }
    // None makes DecodeDocumentBytes look for a mark itself and fall back to the system code page
    // when it finds none. So a marked file is passed on as None, and Utf8NoMark is named only for
    // unmarked bytes that pass the UTF-8 test.
    const bool marked = read.bytes.startsWith(ByteOrderMark(TextEncoding::Utf8))
        || read.bytes.startsWith(ByteOrderMark(TextEncoding::Utf16LE))
        || read.bytes.startsWith(ByteOrderMark(TextEncoding::Utf16BE));
    const TextEncoding encoding =
        !marked && IsUtf8WithMultiByte(read.bytes) ? TextEncoding::Utf8NoMark : TextEncoding::None;
    const DocumentText text = DecodeDocumentBytes(read.bytes, encoding);
    // Bytes that do not fit the encoding, or a NUL character among them, end up here.
    if (!text.ok) {
        result.reason = text.reason;
        return result;
    }
    result.ok = true;
    result.text = text.text;
    result.reason.clear();
    return result;
}

TformReadMe::TformReadMe(QWidget *parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("formReadMe"));
    setWindowTitle(tr("Readme"));
    resize(649, 516);

    ReadMeMemo = new QPlainTextEdit(this);
    ReadMeMemo->setObjectName(QStringLiteral("ReadMeMemo"));
    ReadMeMemo->setReadOnly(true);
    // Read-only text that can still be selected and searched with the keys.
    ReadMeMemo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    ReadMeMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    ReadMeMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ReadMeMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ReadMeMemo);
}

void TformReadMe::prepareMemo()
{
    // The look is given at the first opening: looking the font up took a
    // millisecond of the start.
    if (prepared)
        return;
    // From now on the placeholder below is not set again, so a load that fails later leaves the
    // memo's text as it was.
    prepared = true;
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(15);
    ReadMeMemo->setFont(font);
    QPalette palette = ReadMeMemo->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    palette.setColor(QPalette::Text, Qt::black);
    ReadMeMemo->setPalette(palette);
    ReadMeMemo->setPlainText(tr("readme file not found"));
}

void TformReadMe::FormActivate()
{
    prepareMemo();
    const ReadMeText read = ReadReadMeFile(readMeFile);
    if (read.ok) {
        ReadMeMemo->setPlainText(read.text);
        ReadMeMemo->moveCursor(QTextCursor::Start);
        ReadMeMemo->ensureCursorVisible();
        return;
    }
    const QString message = OpenErrorText(readMeFile, read.reason);
    // This runs inside showEvent, so the box waits for the event loop. The message is captured by
    // value because the local is gone by then, and with the dialog as context the call is dropped
    // if the dialog is destroyed first.
    QTimer::singleShot(0, this, [message] { ErrorBox(message); });
}

void TformReadMe::showEvent(QShowEvent *event)
{
    // Once per opening: a window coming back from being minimised, or
    // activated again when the error box closes, does not load again.
    if (!event->spontaneous())
        FormActivate();
    QDialog::showEvent(event);
}
