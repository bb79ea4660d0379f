#pragma once
// How the NFO profile draws a document's characters. The built-in NFO fonts
// hold the code page 437 glyph of byte b at the character code page 1252
// decodes b to, and at a stand-in, U+F100 + b, as well. The editor draws
// some characters as their stand-ins, on screen, in the image export and in
// print; the document keeps its own characters and bytes.
//
// - A document read in code page 1252 holds each byte of the file as its
//   1252 character. Qt's layout draws nothing for the control and format
//   characters among them: 0x00-0x1F (but tab and the line breaks, which
//   are the document's own), 0x7F, the five bytes 1252 leaves undefined
//   (U+0081 ...) and the soft hyphen 0xAD. Those are drawn as stand-ins.
// - A document read as Unicode (or in another code page) holds real
//   characters. Each that code page 437 has shows its code page 437 glyph
//   where the font's 1252 place for it holds another byte's glyph: U+00E4 is
//   drawn as the stand-in of byte 0x84 (ä), not as the glyph of byte 0xE4
//   (Σ). The control characters show their classic symbols, as above.
//   Characters code page 437 lacks are drawn as they are.

#include "pad/pad_display.h"
#include "platform/codecs.h"

#include <memory>

class QFont;

inline constexpr char16_t kNfoStandInBase = 0xF100;

// The map for a document read in `documentEncoding` (code page 1252 as
// NfoClipboardMaps decides it, or anything else).
std::shared_ptr<const PadDisplayMap> NfoDisplayMap(TextEncoding documentEncoding);

// Whether the font itself (not a fallback) holds the stand-ins, as the
// built-in NFO fonts do.
bool HasNfoStandIns(const QFont &font);
