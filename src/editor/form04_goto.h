#pragma once
// The "Go to line" dialog: asks for a 1-based display line of the editor. It
// lives for the whole run and is shown modally each time.

#include <QDialog>
#include <QString>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class TMemoPad;

class TformGoto : public QDialog {
    Q_OBJECT
public:
    explicit TformGoto(QWidget *parent = nullptr);

    QLabel *lineLabel = nullptr;
    QLineEdit *gotoLineEditBox = nullptr;
    QPushButton *buttonOK = nullptr;
    QPushButton *buttonCancel = nullptr;

    // The line chosen at the last opening, 1-based; -1 when none was.
    int chosenLine = -1;

    // Proposes the caret's line of `memo`, shows the dialog modally and
    // returns chosenLine.
    int AskLineNumber(const TMemoPad &memo);

    void FormActivate();
    void FormClose();
    void buttonOKClick();
    void buttonCancelClick();
    void gotoLineEditBoxChange();
    // True when the key was handled (and must go no further).
    bool gotoLineEditBoxKeyDown(QKeyEvent *event);
    bool buttonOKKeyDown(QKeyEvent *event);
    bool buttonCancelKeyDown(QKeyEvent *event);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool dialogKeyDown(QKeyEvent *event);
    void fitContents();

    // The label's hint: the base of its caption, so that translating the
    // hint translates the caption.
    // The number of lines the field is checked against: counted once per
    // opening, since counting wrapped rows lays out the whole text.
    int knownLineCount = 1;
};
