// The Edit menu's own text commands, the platform edit actions' states, and
// the key combinations kept away from the editor.

#include "main/form01_main.h"

#include "editor/Tmemopad.h"
#include "editor/caret_helpers.h"
#include "editor/case_conversions.h"
#include "messages/message_boxes.h"
#include "messages/message_table.h"

#include <QAction>
#include <QKeyEvent>
#include <QTextDocument>

bool TformMain::RefuseWhileReadOnly()
{
    if (!Memo1->isReadOnly())
        return false;
    InfoBox(MessageText(Msg::string_readOnlyInfo));
    return true;
}

namespace {

// Keys that must reach the menu and never the editor: Shift+Del (Qt's editor
// takes it as Cut while editable), Ctrl+K (Qt's "delete to end of line" on
// X11), and Ctrl+H, Ctrl+I, Ctrl+J, Ctrl+M (backspace, tab, line feed and
// return in the old control).
static bool IsKeyKeptFromEditor(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ShiftModifier && event.key() == Qt::Key_Delete)
        return true;
    if (modifiers != Qt::ControlModifier)
        return false;
    switch (event.key()) {
    case Qt::Key_H:
    case Qt::Key_I:
    case Qt::Key_J:
    case Qt::Key_K:
    case Qt::Key_M:
        return true;
    default:
        return false;
    }
}

// Lets the menu have these keys: their shortcut override is refused, so an
// enabled menu entry with the key fires, and a key press that still arrives
// (its entry is disabled) is dropped before the editor or its key handler
// sees it.
class EditorKeyGuard : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            if (IsKeyKeptFromEditor(*static_cast<QKeyEvent *>(event))) {
                event->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// The frame every case command shares: nothing without a selection, the
// refusal while read-only, then the converted selection left selected.
void ChangeSelectionCase(TformMain &form, QString (*convert)(const QString &))
{
    if (form.Memo1->selLength() == 0)
        return;
    if (form.RefuseWhileReadOnly())
        return;
    ReplaceSelection(*form.Memo1, convert(form.Memo1->selText()), true);
    form.RefreshStatusBar(false);
}

} // namespace

void TformMain::Makeuppercase1Click() { ChangeSelectionCase(*this, UpperCaseText); }
void TformMain::Makelowercase1Click() { ChangeSelectionCase(*this, LowerCaseText); }
void TformMain::SentenceCase1Click() { ChangeSelectionCase(*this, SentenceCaseText); }
void TformMain::MakeWordCase1Click() { ChangeSelectionCase(*this, TitleCaseText); }
void TformMain::InvertCase1Click() { ChangeSelectionCase(*this, InvertCaseText); }

void TformMain::Deleteline1Click()
{
    if (RefuseWhileReadOnly())
        return;
    if (Memo1->selLength() > 0) {
        ReplaceSelection(*Memo1, QString(), false);
    } else {
        // Any caret position: the old control's 16-bit query limit is not kept.
        Memo1->deleteLine(Memo1->lineFromChar(-1));
    }
    RefreshStatusBar(false);
}

void TformMain::insertDate1Click()
{
    if (RefuseWhileReadOnly())
        return;
    const QString stamp = TimeDateStamp();
    if (stamp.isEmpty())
        return;
    ReplaceSelection(*Memo1, stamp, false);
    RefreshStatusBar(false);
}

// The hidden View entries exist only for their key combinations.
void TformMain::Backspace1Click() {}
void TformMain::NewLine1Click() {}
void TformMain::ab1Click() {}
void TformMain::newline21Click() {}

void TformMain::SyncEditActions()
{
    const bool editable = !Memo1->isReadOnly();
    const bool selection = Memo1->hasSelection();
    Undo1->setEnabled(editable && Memo1->isUndoAvailable());
    Cut1->setEnabled(editable && selection);
    Copy1->setEnabled(selection);
    // Asking the clipboard what it holds is a round trip to its owner on X11,
    // so Paste stays available whenever the text may change.
    Paste1->setEnabled(editable);
}

void TformMain::connectEditCommands()
{
    connect(Deleteline1, &QAction::triggered, this, &TformMain::Deleteline1Click);
    connect(Makeuppercase1, &QAction::triggered, this, &TformMain::Makeuppercase1Click);
    connect(Makelowercase1, &QAction::triggered, this, &TformMain::Makelowercase1Click);
    connect(SentenceCase1, &QAction::triggered, this, &TformMain::SentenceCase1Click);
    connect(MakeWordCase1, &QAction::triggered, this, &TformMain::MakeWordCase1Click);
    connect(iNVERTcAse1, &QAction::triggered, this, &TformMain::InvertCase1Click);
    connect(insertDate1, &QAction::triggered, this, &TformMain::insertDate1Click);
    connect(Backspace1, &QAction::triggered, this, &TformMain::Backspace1Click);
    connect(NewLine1, &QAction::triggered, this, &TformMain::NewLine1Click);
    connect(ab1, &QAction::triggered, this, &TformMain::ab1Click);
    connect(newline21, &QAction::triggered, this, &TformMain::newline21Click);
    for (QAction *command : {Deleteline1, Makeuppercase1, Makelowercase1, SentenceCase1,
                             MakeWordCase1, iNVERTcAse1, insertDate1})
        command->setEnabled(true);

    // The actions check the read-only state themselves; the menu greys
    // them out as well.
    disconnect(Undo1, &QAction::triggered, Memo1, nullptr);
    disconnect(Cut1, &QAction::triggered, Memo1, nullptr);
    disconnect(Paste1, &QAction::triggered, Memo1, nullptr);
    connect(Undo1, &QAction::triggered, this, [this] {
        if (!Memo1->isReadOnly())
            Memo1->undo();
    });
    connect(Cut1, &QAction::triggered, this, [this] {
        if (!Memo1->isReadOnly())
            Memo1->cut();
    });
    connect(Paste1, &QAction::triggered, this, [this] {
        if (!Memo1->isReadOnly())
            Memo1->paste();
    });
    // Disabled actions let their keys through to the editor, which handles
    // Ctrl+Z, Ctrl+X and Ctrl+V itself and ignores them while read-only.
    connect(Memo1, &TMemoPad::copyAvailable, this, &TformMain::SyncEditActions);
    connect(Memo1, &TMemoPad::undoAvailable, this, &TformMain::SyncEditActions);
    SyncEditActions();

    Memo1->installEventFilter(new EditorKeyGuard(this));
}

