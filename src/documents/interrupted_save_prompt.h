#pragma once

#include <QString>

// Before `path` is loaded: when a save of it in place was cut short (a crash,
// a kill, a power cut), the file may hold part of the new bytes and part of
// the old. Asks the user whether to put back the copy of its bytes from
// before that save (Yes), keep the file as it is and drop the copy (No), or
// decide later (Cancel: the copy stays). Nothing happens without a copy.
void OfferInterruptedSaveRestore(const QString &path);
