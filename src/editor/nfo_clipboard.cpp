#include "editor/nfo_clipboard.h"

#include <QAction>
#include <QByteArray>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

#include <array>
#include <vector>

namespace {

constexpr int kCodePage437 = 437;

// What the NFO font draws at the bytes 0x00-0x1F; 0x7F is the house, U+2302.
// The code page 437 converter gives control characters there instead (and
// swaps 0x1A, 0x1C and 0x7F about), so these few come from the font's map.
constexpr char16_t kLowGlyphs[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char16_t kHouse = 0x2302;

bool isKeptControl(int byte)
{
    // The document's own tabs and line breaks, and NUL, which has no glyph.
    return byte == 0x00 || byte == '\t' || byte == '\n' || byte == '\r';
}

// Both directions as look-ups, built once from the program's own code page
// tables, so that copying a whole 50 MB document is one pass.
struct NfoTables {
    bool valid = false;
    std::array<char16_t, 256> charOfByte {};  // code page 1252
    std::array<char16_t, 256> glyphOfByte {}; // as the NFO font draws it
    std::vector<qint16> byteOfChar;           // per UTF-16 unit, -1 for none
    std::vector<qint16> byteOfGlyph;
};

NfoTables buildTables()
{
    NfoTables t;
    QByteArray all(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        all[b] = char(b);
    bool ok1252 = false;
    bool ok437 = false;
    const QString western = decodeCodePage(all, kCodePageWestern, &ok1252);
    const QString oem = decodeCodePage(all, kCodePage437, &ok437);
    if (!ok1252 || !ok437 || western.size() != 256 || oem.size() != 256)
        return t;

    t.byteOfChar.assign(65536, -1);
    t.byteOfGlyph.assign(65536, -1);
    for (int b = 0; b < 256; ++b) {
        t.charOfByte[b] = western.at(b).unicode();
        if (isKeptControl(b))
            t.glyphOfByte[b] = char16_t(b);
        else if (b < 0x20)
            t.glyphOfByte[b] = kLowGlyphs[b];
        else if (b == 0x7F)
            t.glyphOfByte[b] = kHouse;
        else
            t.glyphOfByte[b] = oem.at(b).unicode();
    }
    for (int b = 0; b < 256; ++b) {
        if (t.byteOfChar[t.charOfByte[b]] < 0)
            t.byteOfChar[t.charOfByte[b]] = qint16(b);
        if (t.byteOfGlyph[t.glyphOfByte[b]] < 0)
            t.byteOfGlyph[t.glyphOfByte[b]] = qint16(b);
    }
    // A control character pasted raw is the byte of its own number.
    for (int c = 0; c < 0x20; ++c) {
        if (t.byteOfGlyph[c] < 0)
            t.byteOfGlyph[c] = qint16(c);
    }
    if (t.byteOfGlyph[0x7F] < 0)
        t.byteOfGlyph[0x7F] = 0x7F;
    t.valid = true;
    return t;
}

const NfoTables &tables()
{
    static const NfoTables t = buildTables();
    return t;
}

bool isSeparator(char16_t c)
{
    return c == 0x2028 || c == 0x2029;
}

QString mimeType()
{
    return QString::fromLatin1(kNfoTextMimeType);
}

} // namespace

bool NfoClipboardMaps(TextEncoding documentEncoding)
{
    int codePage = CodePageOf(documentEncoding);
    if (codePage == kCodePageAnsi)
        codePage = SystemAnsiCodePage();
    return codePage == kCodePageWestern;
}

char16_t NfoCharOfByte(int byte)
{
    return tables().valid ? tables().charOfByte[std::size_t(byte & 0xFF)] : 0;
}

char16_t NfoGlyphOfByte(int byte)
{
    return tables().valid ? tables().glyphOfByte[std::size_t(byte & 0xFF)] : 0;
}

QString NfoToUnicode(const QString &documentText)
{
    const NfoTables &t = tables();
    if (!t.valid)
        return documentText;
    QString out = documentText;
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0, n = out.size(); i < n; ++i) {
        const qint16 b = t.byteOfChar[d[i]];
        if (b >= 0)
            d[i] = t.glyphOfByte[b];
    }
    return out;
}

QString NfoFromUnicode(const QString &text, bool *whole)
{
    const NfoTables &t = tables();
    if (whole)
        *whole = t.valid;
    if (!t.valid)
        return text;
    QString out = text;
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0, n = out.size(); i < n; ++i) {
        // U+2028 and U+2029 are line breaks to the editor, as CR and LF are.
        if (isSeparator(d[i]))
            continue;
        const qint16 b = t.byteOfGlyph[d[i]];
        if (b < 0) {
            if (whole)
                *whole = false;
            return text;
        }
        d[i] = t.charOfByte[b];
    }
    return out;
}

void SetNfoMimeData(QMimeData &data, const QString &documentText)
{
    data.setText(NfoToUnicode(documentText));
    data.setData(mimeType(), documentText.toUtf8());
}

bool HasNfoPasteText(const QMimeData &source)
{
    return source.hasFormat(mimeType()) || source.hasText();
}

QString NfoPasteText(const QMimeData &source)
{
    if (source.hasFormat(mimeType()))
        return QString::fromUtf8(source.data(mimeType()));
    return NfoFromUnicode(source.text());
}

// ---- NfoLineEdit ----

NfoLineEdit::NfoLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void NfoLineEdit::paste()
{
    if (!mapping) {
        QLineEdit::paste();
        return;
    }
    pasteFrom(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard));
}

void NfoLineEdit::copy() const
{
    if (!mapping) {
        QLineEdit::copy();
        return;
    }
    copyTo(QClipboard::Clipboard);
}

void NfoLineEdit::cut()
{
    if (!mapping) {
        QLineEdit::cut();
        return;
    }
    if (isReadOnly() || !hasSelectedText() || echoMode() != QLineEdit::Normal)
        return;
    copyTo(QClipboard::Clipboard);
    del();
}

void NfoLineEdit::pasteFrom(const QMimeData *source)
{
    if (isReadOnly() || !source || !HasNfoPasteText(*source))
        return;
    const QString text = NfoPasteText(*source);
    // As the base class pastes: empty text still replaces a selection.
    if (!text.isEmpty() || hasSelectedText())
        insert(text);
}

void NfoLineEdit::copyTo(QClipboard::Mode mode) const
{
    if (!hasSelectedText() || echoMode() != QLineEdit::Normal)
        return;
    auto *data = new QMimeData;
    SetNfoMimeData(*data, selectedText());
    QGuiApplication::clipboard()->setMimeData(data, mode);
}

void NfoLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (mapping) {
        if (event == QKeySequence::Paste && !isReadOnly()) {
            // Ctrl+Shift+Insert pastes the mouse selection on X11, as in the base class.
            const bool selection = QGuiApplication::clipboard()->supportsSelection()
                && event->key() == Qt::Key_Insert
                && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
            if (selection)
                pasteFrom(QGuiApplication::clipboard()->mimeData(QClipboard::Selection));
            else
                paste();
            event->accept();
            return;
        }
        if (event == QKeySequence::Copy && hasSelectedText()) {
            copy();
            event->accept();
            return;
        }
        if (event == QKeySequence::Cut && hasSelectedText() && !isReadOnly()) {
            cut();
            event->accept();
            return;
        }
        // Typed text becomes the characters that show it, as in the editor;
        // the base class would refuse some of them (ü is U+0081).
        const QString text = event->text();
        const Qt::KeyboardModifiers command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        if (!isReadOnly() && !text.isEmpty() && text.at(0).isPrint() && !command) {
            const QString typed = NfoFromUnicode(text);
            if (typed != text) {
                insert(typed);
                event->accept();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}

void NfoLineEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = mapping ? NfoFromUnicode(event->commitString()) : event->commitString();
    if (commit == event->commitString()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent mapped(event->preeditString(), event->attributes());
    mapped.setCommitString(commit, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&mapped);
    event->setAccepted(mapped.isAccepted());
}

void NfoLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (mapping && event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly()) {
        // The base class would paste the selection's plain text; it still
        // gets the release without a button for its own bookkeeping.
        deselect();
        pasteFrom(clipboard->mimeData(QClipboard::Selection));
        QMouseEvent rest(event->type(), event->position(), event->scenePosition(), event->globalPosition(),
                         Qt::NoButton, event->buttons(), event->modifiers(), event->pointingDevice());
        QLineEdit::mouseReleaseEvent(&rest);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
    // The base class has offered the selection as plain text: offer both forms.
    if (mapping && event->button() == Qt::LeftButton && clipboard->supportsSelection() && hasSelectedText())
        copyTo(QClipboard::Selection);
}

void NfoLineEdit::contextMenuEvent(QContextMenuEvent *event)
{
    if (!mapping) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    QPointer<QMenu> menu = createStandardContextMenu();
    if (!menu)
        return;
    // The standard menu's Cut, Copy and Paste may call the base class's
    // functions directly. The actions have no names; they are found by their
    // captions, looked up in the same translation the base class uses.
    const auto redirect = [&](const char *caption, auto slot) {
        const QString label = QCoreApplication::translate("QLineEdit", caption);
        for (QAction *action : menu->actions()) {
            const QString text = action->text();
            if (text != label && !text.startsWith(label + QLatin1Char('\t')))
                continue;
            disconnect(action, &QAction::triggered, this, nullptr);
            connect(action, &QAction::triggered, this, slot);
            return;
        }
    };
    static const char *const kCut = "Cu&t";
    static const char *const kCopy = "&Copy";
    static const char *const kPaste = "&Paste";
    redirect(kCut, [this] { cut(); });
    redirect(kCopy, [this] { copy(); });
    redirect(kPaste, [this] { paste(); });
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void NfoLineEdit::dropEvent(QDropEvent *event)
{
    // A drag out of this field carries its own characters already.
    const QMimeData *source = event->mimeData();
    if (!mapping || !source || event->source() == this || !HasNfoPasteText(*source)) {
        QLineEdit::dropEvent(event);
        return;
    }
    QMimeData mapped;
    mapped.setText(NfoPasteText(*source));
    QDropEvent forwarded(event->position(), event->possibleActions(), &mapped, event->buttons(),
                         event->modifiers(), event->type());
    forwarded.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&forwarded);
    event->setDropAction(forwarded.dropAction());
    event->setAccepted(forwarded.isAccepted());
}
