#pragma once

#include <QApplication>

// The application object: an exception that escapes an event handler is shown
// in an error box with its message, and the program keeps running.
class OrvaneApplication : public QApplication {
    Q_OBJECT
public:
    OrvaneApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Hint timings, in milliseconds.
inline constexpr int kHintPause = 100;
inline constexpr int kHintShortPause = 20;
inline constexpr int kHintHidePause = 9000;
// While a dialog is open its hints wait longer.
inline constexpr int kDialogHintPause = 600;

// The wait before a hint shows, for the whole program (kHintPause at start).
void SetHintPause(int milliseconds);
int HintPause();

// Sets the application title, the desktop entry the windows name, and the
// tooltip timings.
void ConfigureApplication(QApplication &app);

// Gives every window the program's icon. Decoding its sizes and handing them
// to the window manager takes milliseconds, so it waits for the first paint.
void SetProgramIcon();
