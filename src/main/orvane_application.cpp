#include "main/orvane_application.h"

#include "messages/message_boxes.h"

#include <QIcon>
#include <QProxyStyle>

#include <exception>

namespace {

int &hintPause()
{
    static int pause = kHintPause;
    return pause;
}

// Qt has no application-wide hint pauses; its wake-up style hint is the
// closest thing to the hint pause. The hide pause is how long a hint stays
// up, which each hint is given where it is shown.
class HintTimingStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return hintPause();
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

OrvaneApplication::OrvaneApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool OrvaneApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        ErrorBox(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ErrorBox(QString());
    }
    return false;
}

void ConfigureApplication(QApplication &app)
{
    // No display name: Qt would append it to every window title that does not
    // end in it, and "note.txt - Orvane*" would read "note.txt - Orvane* — Orvane"
    // on the desktop. The task bar shows the main window's own title.
    app.setApplicationName(QStringLiteral("Orvane"));
    app.setApplicationVersion(QStringLiteral("1.63"));
    // The desktop matches the windows to the entry of this id and shows its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("orvane"));
    app.setStyle(new HintTimingStyle);
}

void SetProgramIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/desktop/icons/orvane-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
}

void SetHintPause(int milliseconds) { hintPause() = milliseconds; }
int HintPause() { return hintPause(); }
