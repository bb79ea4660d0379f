#include "main/orvane_application.h"

#include "messages/message_boxes.h"

#include <QProxyStyle>

#include <exception>

namespace {

// Qt has no application-wide hint pauses; its style hints are the closest thing.
class HintTimingStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return kHintPause;
        if (hint == SH_ToolTip_FallAsleepDelay)
            return kHintHidePause;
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
    app.setApplicationName(QStringLiteral("Orvane"));
    app.setApplicationDisplayName(QStringLiteral("Orvane"));
    app.setApplicationVersion(QStringLiteral("1.63"));
    app.setStyle(new HintTimingStyle);
}
