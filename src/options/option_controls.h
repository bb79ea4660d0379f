#pragma once
// Two small controls of the Options dialog: a filled colour rectangle that
// reports a mouse press, and a titled group of radio buttons addressed by
// index.

#include <QColor>
#include <QGroupBox>
#include <QList>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QRadioButton;

// A rectangle without outline filled with its colour. It keeps the stored
// colour number it was given, so a colour the user never touched is stored
// back exactly as it was (a system colour stays negative).
class TColorShape : public QWidget {
public:
    explicit TColorShape(QWidget *parent = nullptr);

    void setStoredColor(int value, const QColor &shown);
    int storedColor() const { return stored; }
    QColor color() const { return shown; }

    std::function<void()> onMouseDown;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int stored = 0;
    QColor shown;
};

// Radio items in a group box; -1 while none is selected.
class TRadioGroup : public QGroupBox {
public:
    TRadioGroup(const QString &title, QWidget *parent = nullptr);

    void setItems(const QStringList &items);
    int itemIndex() const;
    // -1 clears the selection.
    void setItemIndex(int index);
    QRadioButton *item(int index) const;
    int count() const { return int(buttons.size()); }

    // Runs when the user clicks an item.
    std::function<void()> onClick;

private:
    QButtonGroup *group = nullptr;
    QList<QRadioButton *> buttons;
};
