/*
 * Paints a clickable colour rectangle and wraps a button group so that radio items are read and
 * set by position. Both report user input through optional callbacks, while setting a colour or an
 * index from code does not run them.
 */
#include "options/option_controls.h"

#include <QButtonGroup>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

TColorShape::TColorShape(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void TColorShape::setStoredColor(int value, const QColor &color)
{
    stored = value;
    shown = color;
    update();
}

void TColorShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), shown);
}

void TColorShape::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (onMouseDown)
        onMouseDown();
}

TRadioGroup::TRadioGroup(const QString &title, QWidget *parent)
    : QGroupBox(title, parent), group(new QButtonGroup(this))
{
    new QVBoxLayout(this);
    // idClicked follows clicks, not setChecked(), so filling the dialog leaves onClick alone.
    connect(group, &QButtonGroup::idClicked, this, [this](int) {
        if (onClick)
            onClick();
    });
}

void TRadioGroup::setItems(const QStringList &items)
{
    for (const QString &text : items) {
        auto *button = new QRadioButton(text, this);
        // The id is the item's position, which itemIndex() relies on; a second call continues the
        // numbering.
        group->addButton(button, int(buttons.size()));
        layout()->addWidget(button);
        buttons.append(button);
    }
}

int TRadioGroup::itemIndex() const
{
    return group->checkedId();
}

void TRadioGroup::setItemIndex(int index)
{
    // Any index outside the list, not just -1, clears the selection.
    if (index >= 0 && index < buttons.size()) {
        buttons.at(index)->setChecked(true);
        return;
    }
    // An exclusive group never lets its last checked button go.
    group->setExclusive(false);
    for (QRadioButton *button : std::as_const(buttons))
        button->setChecked(false);
    group->setExclusive(true);
}

QRadioButton *TRadioGroup::item(int index) const
{
    // Gives nullptr for an index out of range.
    return buttons.value(index);
}
