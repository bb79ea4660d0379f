#include "main/status_panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace {

const char *const PanelProperty = "orvaneStatusPanel";

class StatusPanelAccessible : public QAccessibleWidget {
public:
    explicit StatusPanelAccessible(QLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text type) const override
    {
        const auto *label = static_cast<const QLabel *>(object());
        if (label->isHidden())
            return QString();
        if (type == QAccessible::Name)
            return label->text();
        return QAccessibleWidget::text(type);
    }
};

QAccessibleInterface *panelFactory(const QString &, QObject *object)
{
    auto *label = qobject_cast<QLabel *>(object);
    if (label && label->property(PanelProperty).toBool())
        return new StatusPanelAccessible(label);
    return nullptr;
}

} // namespace

QLabel *NewStatusPanel(QWidget *bar)
{
    static const bool installed = [] {
        QAccessible::installFactory(panelFactory);
        return true;
    }();
    Q_UNUSED(installed);
    auto *panel = new QLabel(bar);
    panel->setProperty(PanelProperty, true);
    return panel;
}
