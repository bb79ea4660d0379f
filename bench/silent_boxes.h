#pragma once
// Message boxes for benchmarks: nothing may wait for a click, so every box is
// printed to stderr and answered No.

#include "platform/seams.h"

#include <cstdio>

class SilentBoxes : public platform::MessageBoxes {
public:
    int show(QWidget *, const QString &text, const QString &, platform::MessageIcon,
             platform::MessageButtons) override
    {
        std::fprintf(stderr, "message box: %s\n", qPrintable(text));
        return platform::IDNO;
    }
};
