#include "main/orvane_application.h"

#include "messages/message_boxes.h"

#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>

#include <exception>

namespace {

int &hintPause()
{
    static int pause = kHintPause;
    return pause;
}

// A standard icon looked up in the icon theme only when it is first drawn.
// The menu bar asks for its extension button's icon when it is made, and
// that lookup (the theme's folders, the image plugins) took a millisecond of
// every start for a button the window's minimum width never lets show.
class DeferredStandardIcon : public QIconEngine {
public:
    DeferredStandardIcon(const QStyle *style, QStyle::StandardPixmap which) : style(style), which(which) {}
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // The styles always have a picture of their own for these.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("DeferredStandardIcon"); }
    QIconEngine *clone() const override { return new DeferredStandardIcon(style, which); }

private:
    const QIcon &icon()
    {
        if (!resolved) {
            resolved = true;
            looked = style ? style->standardIcon(which) : QIcon();
        }
        return looked;
    }
    QPointer<const QStyle> style;
    QStyle::StandardPixmap which;
    bool resolved = false;
    QIcon looked;
};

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
    QIcon standardIcon(StandardPixmap which, const QStyleOption *option, const QWidget *widget) const override
    {
        if ((which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton)
            && !option && widget)
            return QIcon(new DeferredStandardIcon(baseStyle(), which));
        return QProxyStyle::standardIcon(which, option, widget);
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
