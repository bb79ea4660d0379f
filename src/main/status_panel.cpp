/*
 * Draws a status bar label whose text is cut to the room it gets. The maximum width set from
 * outside drives the size hints the layout works with. Painting and the tooltip both use the same
 * cut text, so the tip appears just when something is missing, while the accessible interface
 * hands out the whole text.
 */
#include "main/status_panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace {

class StatusPanelAccessible : public QAccessibleWidget {
public:
    explicit StatusPanelAccessible(StatusPanel *panel)
        : QAccessibleWidget(panel, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text type) const override
    {
        const auto *panel = static_cast<const StatusPanel *>(object());
        if (panel->isHidden())
            return QString();
        if (type == QAccessible::Name)
            return panel->text();
        return QAccessibleWidget::text(type);
    }
};

QAccessibleInterface *panelFactory(const QString &, QObject *object)
{
    // StatusPanel has no Q_OBJECT, so the class name passed in is QLabel's and only the cast tells
    // a panel apart.
    if (auto *panel = dynamic_cast<StatusPanel *>(object))
        return new StatusPanelAccessible(panel);
    return nullptr;
}

} // namespace

StatusPanel::StatusPanel(QWidget *parent, bool takesTheRest)
    : QLabel(parent), takesTheRest(takesTheRest)
{
    // The static's initializer installs the factory once, with the first panel.
    static const bool accessible = [] {
        QAccessible::installFactory(panelFactory);
        return true;
    }();
    Q_UNUSED(accessible);
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize StatusPanel::sizeHint() const
{
    const QSize natural = QLabel::sizeHint();
    // A panel of maximum width 125 asks for 125; the one taking the rest asks only for its
    // minimum, leaving the others their room.
    return {takesTheRest ? minimumSizeHint().width() : maximumWidth(), natural.height()};
}

QSize StatusPanel::minimumSizeHint() const
{
    const int ellipsis = fontMetrics().horizontalAdvance(QChar(0x2026));
    // With a frame of 1, no margin and a 12 pixel ellipsis this gives 26, or 1 when the maximum
    // width is 1.
    return {std::min(maximumWidth(), 2 * frameWidth() + 2 * margin() + 2 * ellipsis), QLabel::minimumSizeHint().height()};
}

QString StatusPanel::shownText() const
{
    const int room = contentsRect().width() - 2 * margin();
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, room));
}

void StatusPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, room, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shownText(), foregroundRole());
}

bool StatusPanel::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (shownText() != text())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}
