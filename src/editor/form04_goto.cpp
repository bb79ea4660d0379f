#include "editor/form04_goto.h"

#include "editor/Tmemopad.h"
#include "editor/caret_helpers.h"
#include "main/form01_main.h"
#include "main/orvane_application.h"
#include "messages/message_boxes.h"
#include "messages/message_table.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kDesignedWidth = 170;
constexpr int kDesignedHeight = 79;

// The field's text as a line number; false when it is no integer (empty, or
// too large for an int: such a number names no line and must not wrap).
bool lineNumberOf(const QString &text, int &number)
{
    bool ok = false;
    number = text.toInt(&ok);
    return ok;
}

// The busy cursor for as long as the wrapped rows are being counted.
class BusyCursor {
public:
    explicit BusyCursor(bool on)
        : active(on)
    {
        if (active)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor()
    {
        if (active)
            QApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    bool active;
};

} // namespace

TformGoto::TformGoto(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("formGoto"));
    setWindowTitle(tr("Go to line"));
    setModal(true);

    lineLabel = new QLabel(QStringLiteral("-"), this);
    lineLabel->setObjectName(QStringLiteral("lineLabel"));
    lineLabel->setToolTip(tr("Line number"));

    gotoLineEditBox = new QLineEdit(this);
    gotoLineEditBox->setObjectName(QStringLiteral("gotoLineEditBox"));
    gotoLineEditBox->setToolTip(tr("Type the line number you want to find in the text"));
    // ASCII digits only: other scripts' digits would pass a \d but name no line.
    gotoLineEditBox->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*")), gotoLineEditBox));
    lineLabel->setBuddy(gotoLineEditBox);

    buttonOK = new QPushButton(tr("OK"), this);
    buttonOK->setObjectName(QStringLiteral("buttonOK"));
    buttonCancel = new QPushButton(tr("Cancel"), this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    // Enter and Escape are this dialog's own business (see dialogKeyDown):
    // no button may turn into a default button that Enter would press.
    for (QPushButton *button : {buttonOK, buttonCancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addWidget(buttonOK);
    buttons->addWidget(buttonCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    layout->addWidget(lineLabel);
    layout->addWidget(gotoLineEditBox);
    layout->addLayout(buttons);
    setTabOrder(gotoLineEditBox, buttonOK);
    setTabOrder(buttonOK, buttonCancel);

    for (QWidget *control : {static_cast<QWidget *>(gotoLineEditBox),
                             static_cast<QWidget *>(buttonOK), static_cast<QWidget *>(buttonCancel)})
        control->installEventFilter(this);
    connect(gotoLineEditBox, &QLineEdit::textChanged, this, &TformGoto::gotoLineEditBoxChange);
    connect(buttonOK, &QPushButton::clicked, this, &TformGoto::buttonOKClick);
    connect(buttonCancel, &QPushButton::clicked, this, &TformGoto::buttonCancelClick);

    // Fitted to its contents when it opens; laying them out now would only
    // slow the start.
    setFixedSize(kDesignedWidth, kDesignedHeight);
}

// The designed size, unless the style or a translation needs more room.
void TformGoto::fitContents()
{
    const QSize needed = layout()->totalMinimumSize();
    setFixedSize(std::max(kDesignedWidth, needed.width()), std::max(kDesignedHeight, needed.height()));
}

int TformGoto::AskLineNumber(const TMemoPad &memo)
{
    SetHintPause(kDialogHintPause);
    {
        // Without wrap the count is the block count; with wrap it lays out
        // every row, once here and not on every keystroke.
        BusyCursor busy(memo.wordWrap());
        knownLineCount = EditorLineCount(memo);
    }
    // The caption starts with the label's own hint, so one translation
    // serves both.
    lineLabel->setText(lineLabel->toolTip() + QLatin1String(" (1-") + QString::number(knownLineCount)
                       + QLatin1String("):"));
    fitContents();
    chosenLine = -1;
    int lineStart = 0;
    const int caretLine = LineOfChar(memo, -1, lineStart);
    // setText runs gotoLineEditBoxChange only when the text changes, but the
    // count may have changed since the last opening with the same proposal.
    gotoLineEditBox->setText(QString::number(caretLine + 1));
    gotoLineEditBoxChange();
    exec();
    return chosenLine;
}

// Each opening starts with the proposed number selected, so that typing
// replaces it. Called when the dialog shows: activation is not reliable on
// X11 (the window manager decides, and there may be none).
void TformGoto::FormActivate()
{
    gotoLineEditBox->setFocus(Qt::OtherFocusReason);
    gotoLineEditBox->selectAll();
}

void TformGoto::FormClose()
{
    SetHintPause(kHintPause);
}

void TformGoto::buttonOKClick()
{
    const QString text = gotoLineEditBox->text();
    if (!lineNumberOf(text, chosenLine)) {
        WarningBox(QLatin1Char('\'') + text + QLatin1String("' ")
                   + MessageText(Msg::string_gotoInvalid));
        chosenLine = -1;
    }
    // The range is kept out by the OK button, which is disabled for it.
    if (chosenLine != -1)
        accept();
}

void TformGoto::buttonCancelClick()
{
    reject();
}

void TformGoto::gotoLineEditBoxChange()
{
    int number = 0;
    const bool valid = lineNumberOf(gotoLineEditBox->text(), number) && number >= 1
        && number <= knownLineCount;
    buttonOK->setEnabled(valid);
}

bool TformGoto::dialogKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (buttonOK->isEnabled())
            buttonOKClick();
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    default:
        return false;
    }
}

bool TformGoto::gotoLineEditBoxKeyDown(QKeyEvent *event)
{
    return dialogKeyDown(event);
}

bool TformGoto::buttonOKKeyDown(QKeyEvent *event)
{
    return dialogKeyDown(event);
}

bool TformGoto::buttonCancelKeyDown(QKeyEvent *event)
{
    return dialogKeyDown(event);
}

bool TformGoto::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == gotoLineEditBox)
            return gotoLineEditBoxKeyDown(key);
        if (watched == buttonOK)
            return buttonOKKeyDown(key);
        if (watched == buttonCancel)
            return buttonCancelKeyDown(key);
    }
    return QDialog::eventFilter(watched, event);
}

void TformGoto::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        // Centred on the main window at every opening, also after the user
        // moved it last time.
        if (parentWidget())
            adjustPosition(parentWidget());
        FormActivate();
    }
}

// Every way of closing (OK, Cancel, Escape, the title bar) ends in a hide.
void TformGoto::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        FormClose();
}

// ------------------------------------------------------------ main window

void TformMain::Goto1Click()
{
    // The Find window floats over the text; it would hide the line we go to.
    if (QWidget *find = FindWindow(); find && find->isVisible())
        find->close();
    if (!formGoto)
        return;
    const int line = formGoto->AskLineNumber(*Memo1);
    if (line < 1)
        return;
    const int start = Memo1->lineIndex(line - 1);
    if (start == -1)
        return;
    Memo1->setSelStart(start);
    Memo1->setSelLength(0); // scrolls just enough to show the caret
    RefreshStatusBar(true);
}

void TformMain::connectGotoCommand()
{
    Goto1->setEnabled(true);
    connect(Goto1, &QAction::triggered, this, &TformMain::Goto1Click);
}
