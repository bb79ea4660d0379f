#pragma once
// The first look at a file before it is loaded: its byte-order mark, and
// whether its lines end in doubled carriage returns (CR CR LF). Such a file,
// loaded as it is, would show an empty line after every line, so the loader
// writes a cleaned copy that the caller reads instead and deletes right after.
//
// The copy never has a fixed name in a shared folder: each one is created
// exclusively with a unique name (orvtmp-XXXXXX.nfo), so two running
// instances, or another user, cannot collide with it or plant a file there.

#include "platform/codecs.h"

#include <QString>

class QIODevice;

enum class BomEncoding { None, Utf8, Utf16LE, Utf16BE };

// Returns the encoding named by the file's byte-order mark: EF BB BF for
// UTF-8, FF FE for UTF-16 LE, FE FF for UTF-16 BE, else None (also for a file
// that cannot be opened).
//
// With scanWhole false only the first five bytes at most are read and no copy
// is written (the settings store uses this form).
//
// With scanWhole true the whole file is searched for a doubled CR, wherever
// it first occurs, and when there is one the loader writes a cleaned copy of
// the whole file: a run of CRs becomes one CR, CR LF and LF alone become
// CR LF, a lone CR stays, everything else (the mark included) is copied
// unchanged. tempWritten is then true and TempFilePath() names the copy.
// When no copy could be written (no usable folder, a read failing before the
// end of the file, a write error) tempWritten is false and no partial copy
// is left behind.
//
// The search and the copy work in the file's own code units: 16-bit units in
// the file's byte order for UTF-16 (by its mark, or by readAs when the caller
// reads it as UTF-16 whatever its mark says), bytes for everything else, so
// a character of UTF-16 text whose bytes look like CRs is never touched.
BomEncoding CheckEncodingAndLineEnding(const QString &path, bool &tempWritten, bool scanWhole,
                                       TextEncoding readAs = TextEncoding::None);

// The same on a device the caller has opened for reading; the path form
// opens the file and calls this. A device that cannot seek is kept in memory
// while it is searched.
BomEncoding CheckEncodingAndLineEnding(QIODevice &source, bool &tempWritten, bool scanWhole,
                                       TextEncoding readAs = TextEncoding::None);

// The same on the whole file already in memory, so that a load reads the
// file once: the mark and the doubled-CR search come from `bytes`, and a
// cleaned copy, when one is needed, is written from them.
BomEncoding CheckEncodingAndLineEnding(const QByteArray &bytes, bool &tempWritten,
                                       TextEncoding readAs = TextEncoding::None);

// The path of the copy written by the most recent check that wrote one,
// empty before. The caller deletes the file after reading it.
QString TempFilePath();

// The last resort for the copy when neither $TEMP nor the system temporary
// folder takes it: the program folder, which the main window knows.
void SetLoaderProgramFolder(const QString &folder);
QString LoaderProgramFolder();

// The folders tried for the copy, in order: $TEMP when set, the system
// temporary folder, the program folder. Empty entries are left out.
QStringList TempFolderCandidates();

// The document encoding a byte-order mark stands for.
TextEncoding EncodingOfBom(BomEncoding bom);
