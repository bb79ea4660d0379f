#pragma once
// Block art on the clipboard. An NFO document read in code page 1252 holds
// each byte of the file as its 1252 character (0xDB is "Û"), and the NFO font
// draws the code page 437 glyph of that byte there (a full block). Other
// programs should get what the user sees, so the clipboard carries the real
// Unicode of those glyphs (U+2588), and text coming back is mapped the other
// way where it can be. The document's own characters travel beside it under
// a private type, so a copy and paste inside the program (also between two
// of its windows) stays byte-exact.
//
// The mapping, character by character:
// - A character of code page 1252 stands for its byte (the five bytes 1252
//   leaves undefined for the C1 control of the same number, U+0081 ...), and
//   the byte for its code page 437 glyph: 0xDB -> U+2588, 0xCD -> U+2550.
// - Tab, LF and CR stay what they are: they are the document's tabs and line
//   breaks, whatever glyph code page 437 has for their bytes. NUL stays NUL.
//   The other bytes below 0x20 and 0x7F are the classic symbols the font
//   draws there (0x01 -> U+263A, 0x1A -> U+2192, 0x7F -> U+2302).
// - A character that code page 1252 does not hold is Unicode already (it was
//   pasted as it was, or typed) and stays as it is.
// Back from Unicode, a text is mapped only as a whole: when one character has
// no code page 437 byte, the text means something else than block art and is
// taken as it is. Control characters pasted raw stay the byte of their own
// number; U+2028 and U+2029 stay too, as the editor's line breaks.

#include "platform/codecs.h"

#include <QClipboard>
#include <QLineEdit>
#include <QString>

class QContextMenuEvent;
class QDropEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMimeData;
class QMouseEvent;

// The private clipboard type with the document's own characters (UTF-8).
inline constexpr char kNfoTextMimeType[] = "application/x-orvane-nfo-text";

// Whether the clipboard of a document shown in the NFO profile is mapped:
// only when the document was read in code page 1252 (directly, or as the
// system ANSI code page), the code page the NFO font draws the art for. A
// document read as UTF-8, UTF-16 or another code page holds its real
// characters already.
bool NfoClipboardMaps(TextEncoding documentEncoding);

// A byte's code page 1252 character, and its code page 437 glyph as Unicode
// (tab, LF, CR and NUL stand for themselves); NUL for a table that could
// not be built.
char16_t NfoCharOfByte(int byte);
char16_t NfoGlyphOfByte(int byte);

// The document's characters as the Unicode characters the NFO font draws.
QString NfoToUnicode(const QString &documentText);

// Unicode text as the document's characters. When some character has no
// code page 437 byte, the text comes back unchanged and *whole is false.
QString NfoFromUnicode(const QString &text, bool *whole = nullptr);

// Fills `data` for a copy of the document's characters: text/plain with the
// Unicode, the private type with the characters themselves.
void SetNfoMimeData(QMimeData &data, const QString &documentText);

// Whether `source` carries text a mapped paste can take.
bool HasNfoPasteText(const QMimeData &source);

// The document's characters a mapped paste or drop of `source` inserts: the
// private type when it is there, else the plain text mapped back (as a
// whole, or not at all).
QString NfoPasteText(const QMimeData &source);

// A one-line edit field for text that is looked for in an NFO document (the
// Find window's fields). With the mapping on, text pasted or dropped into it
// is mapped like a paste into the document, so a pasted "═" finds the art it
// looks like, and a copy or cut out of it carries the same two forms as the
// editor's. Typed text is mapped as it is in the editor (a typed "é" is the
// character of code page 437's byte 0x82). With the mapping off it is a plain
// QLineEdit. paste(), copy() and cut() hide the base class's functions: call
// them through this class.
class NfoLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NfoLineEdit(QWidget *parent = nullptr);

    void setNfoMapping(bool on) { mapping = on; }
    bool nfoMapping() const { return mapping; }

public slots:
    void paste();
    void copy() const;
    void cut();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void pasteFrom(const QMimeData *source);
    void copyTo(QClipboard::Mode mode) const;

    bool mapping = false;
};
