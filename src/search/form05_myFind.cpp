/*
 * Turns the Find and Replace controls into searches of the main window's editor: the editor's text
 * and selection go to the search engine, and a hit comes back as the new selection. The Find
 * button, the menu commands and the search that follows a Replace all end in RunSearch, while
 * counting and Replace all call the engine's functions directly. They share one cached copy of the
 * text, which is dropped when the editor reports a change. Both layouts are the same widgets with
 * some hidden, and the Replace layout has to be measured before either height can be fixed.
 */
#include "search/form05_myFind.h"

#include "editor/Tmemopad.h"
#include "editor/caret_helpers.h"
#include "editor/nfo_clipboard.h"
#include "main/form01_main.h"
#include "main/orvane_application.h"
#include "messages/message_boxes.h"
#include "messages/message_table.h"
#include "settings/settings_catalogue.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// The hourglass for the length of one long operation.
class BusyCursor {
public:
    // Qt stacks override cursors, so each push needs exactly one pop; tying the pair to a scope
    // keeps them matched on every way out of it.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time.
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// The parent owns the box and deletes it with the window.
QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption, const QString &hint)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(hint);
    return box;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &hint)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    // Buttons in a dialog are auto-default unless told otherwise, and a focused one would then
    // take the Enter key from the Find button.
    b->setAutoDefault(false);
    return b;
}

NfoLineEdit *edit(QWidget *parent, const char *name, const QString &hint)
{
    auto *field = new NfoLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setToolTip(hint);
    // The small range lets the field follow the larger font FormShow may set without changing the
    // row much.
    field->setMinimumHeight(23);
    field->setMaximumHeight(28);
    return field;
}

} // namespace

// The main window's editor and search actions must exist before this runs, because the constructor
// connects to the one and borrows the others. Handlers are connected after the widgets have their
// initial states, so building the window triggers none of them.
TformMyFind::TformMyFind(TformMain *mainWindow)
    : QDialog(mainWindow, Qt::Tool), main(mainWindow)
{
    setObjectName(QStringLiteral("formMyFind"));
    setWindowTitle(tr("Find text"));
    setModal(false);

    TabControl = new QTabBar(this);
    TabControl->setObjectName(QStringLiteral("TabControl"));
    TabControl->addTab(tr("Find"));
    TabControl->addTab(tr("Replace"));
    TabControl->setDrawBase(true);

    findTextField = edit(this, "findTextField", tr("Type the text you want to find here"));
    findButton = button(this, "findButton", tr("Find"), tr("Click to search or press enter"));
    findButton->setDefault(true);
    replaceLabel = new QLabel(tr("Replace with:"), this);
    replaceLabel->setObjectName(QStringLiteral("replaceLabel"));
    replaceField = edit(this, "replaceField", tr("Type the text you want to replace with here"));
    replaceButton = button(this, "replaceButton", tr("Replace"),
                           tr("Click to find and replace the match with the text typed to the left"));
    replaceAllButton = button(
        this, "replaceAllButton", tr("Replace all"),
        tr("Replace all instances in the text with the text typed to the left of the Replace button. "
           "There is no undo on this operation."));
    hitCountButton = button(this, "hitCountButton", tr("Count search hits"),
                            tr("Counts the number of occurences of the search string in the text"));
    closeOnSearch = checkBox(this, "closeOnSearch", tr("Close dialog on Find"),
                             tr("Will close the dialog if a match is found (use F3 to find next match)"));
    startFromTop = checkBox(this, "startFromTop", tr("Always start new search from the top"),
                            tr("Always starts searching from the top for a new word"));
    loopSearch = checkBox(this, "loopSearch", tr("Loop search"),
                          tr("Will continue searching from the top of the text when the bottom is reached"));
    // Holds until the window is first shown, when FormShow loads the stored choice. Match case and
    // Search up are not stored; they start off and keep their state while the window lives.
    loopSearch->setChecked(true);
    matchCase = checkBox(this, "matchCase", tr("Match case"), tr("Only finds the text if the casing matches"));
    searchUp = checkBox(this, "searchUp", tr("Search up"), tr("Reverse search direction"));

    textNotFound = new QLabel(QLatin1Char(' ') + tr("Text not found"), this);
    textNotFound->setObjectName(QStringLiteral("textNotFound"));
    QFont bold = textNotFound->font();
    bold.setBold(true);
    textNotFound->setFont(bold);
    textNotFound->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Showing the panel must not move the controls or change the fixed height.
    QSizePolicy keepPlace = textNotFound->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    textNotFound->setSizePolicy(keepPlace);

    auto *grid = new QGridLayout;
    grid->addWidget(findTextField, 0, 0);
    grid->addWidget(findButton, 0, 1);
    grid->addWidget(replaceLabel, 1, 0);
    // The Replace button takes the place of the count button.
    grid->addWidget(hitCountButton, 1, 1);
    grid->addWidget(replaceButton, 1, 1);
    grid->addWidget(replaceField, 2, 0);
    grid->addWidget(replaceAllButton, 2, 1);
    grid->setColumnStretch(0, 1);

    auto *options = new QGridLayout;
    options->addWidget(closeOnSearch, 0, 0);
    options->addWidget(startFromTop, 1, 0);
    options->addWidget(loopSearch, 2, 0);
    options->addWidget(matchCase, 0, 1);
    options->addWidget(searchUp, 1, 1);
    options->setColumnStretch(0, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 2);
    layout->addWidget(TabControl);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(options);
    layout->addWidget(textNotFound);

    setMinimumWidth(320);
    textNotFound->hide();
    // Sized when first needed: laying the controls out takes a millisecond
    // of the start.
    applyMode(true);

    // Emitted for mouse clicks only, so the setCurrentIndex in applyMode does not lead back here.
    // A click beside the tabs arrives with index -1.
    connect(TabControl, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0)
            TabControlChange(index);
    });
    connect(findTextField, &QLineEdit::textChanged, this, &TformMyFind::findTextFieldChange);
    connect(replaceField, &QLineEdit::textChanged, this, &TformMyFind::findTextFieldChange);
    connect(findButton, &QPushButton::clicked, this, &TformMyFind::findButtonClick);
    connect(hitCountButton, &QPushButton::clicked, this, &TformMyFind::hitCountButtonClick);
    connect(replaceButton, &QPushButton::clicked, this, &TformMyFind::replaceButtonClick);
    connect(replaceAllButton, &QPushButton::clicked, this, &TformMyFind::replaceAllButtonClick);
    // The clicked signal, unlike toggled, stays silent on setChecked, so loading the options in
    // FormShow does not write them back to the settings.
    connect(loopSearch, &QCheckBox::clicked, this, &TformMyFind::loopSearchClick);
    connect(startFromTop, &QCheckBox::clicked, this, &TformMyFind::startFromTopClick);
    connect(closeOnSearch, &QCheckBox::clicked, this, &TformMyFind::closeOnSearchClick);

    // The flag alone makes the cache stale; emptying the string as well frees the memory of a
    // large document until the next search. Views handed out by editorText end here.
    connect(main->Memo1, &TMemoPad::textChanged, this, [this] {
        textCacheValid = false;
        textCache = QString();
    });

    // The search keys work while this window has the focus too; a window's
    // shortcuts do not reach across windows by themselves.
    addActions({main->Findtext1, main->Findnext1, main->Findprevious1, main->Replace1, main->Goto1});
}

// ---- offered to the main window ----

void TformMyFind::ShowFindDialog(const QString &initialText, bool replaceMode)
{
    // The mode comes before show, so that the window appears at its final height and the centring
    // below has a real size to work with.
    SetDialogMode(replaceMode);
    // An empty text keeps the previous search text in the field.
    if (!initialText.isEmpty())
        findTextField->setText(initialText);
    if (!isVisible()) {
        // The first showing puts it over the middle of the main window; later
        // ones keep the place the user gave it.
        if (!property("placed").toBool()) {
            move(main->frameGeometry().center() - QPoint(width() / 2, height() / 2));
            setProperty("placed", true);
        }
        show();
    }
    raise();
    activateWindow();
    // showEvent does this too, but it does not run when the window was already open.
    focusSearchField();
}

void TformMyFind::FindNext() { menuSearch(false); }
void TformMyFind::FindPrevious() { menuSearch(true); }

// Find Next and Find Previous ignore "Search up" and report by message; with
// nothing to look for they open the window instead.
void TformMyFind::menuSearch(bool backward)
{
    if (findTextField->text().isEmpty()) {
        ShowFindDialog(QString(), false);
        return;
    }
    // Reporting by message means that a miss closes this window, if open, before the box appears.
    RunSearch(true, matchCase->isChecked(), loopSearch->isChecked(), startFromTop->isChecked(), backward);
}

bool TformMyFind::SearchUsingDialogOptions(bool reportByMessage)
{
    return RunSearch(reportByMessage, matchCase->isChecked(), loopSearch->isChecked(),
                     startFromTop->isChecked(), searchUp->isChecked());
}

// Searches once from the editor's current selection and selects the hit. The two ways of reporting
// a miss differ in more than looks: the panel leaves the window open and the session's memory
// intact, the message closes the window and clears that memory.
bool TformMyFind::RunSearch(bool reportByMessage, bool caseMatters, bool loop, bool fromTop, bool backward)
{
    textNotFound->hide();
    const QString pattern = searchPattern();
    TMemoPad &memo = *main->Memo1;
    // Start and length are in the same units as the text, so they pass both ways without
    // conversion. The session changes them only on a hit.
    SearchSelection selection{memo.selStart(), memo.selLength()};
    SearchOptions options;
    options.matchCase = caseMatters;
    options.loop = loop;
    options.startFromTop = fromTop;
    options.backward = backward;
    if (session.run(editorText(), pattern, selection, options)) {
        memo.setSelStart(int(selection.start));
        memo.setSelLength(int(selection.length));
        main->RefreshStatusBar(false);
        return true;
    }
    if (!reportByMessage) {
        textNotFound->show();
        return false;
    }
    // Hiding the window gives the focus back to the editor through hideEvent, before the message
    // opens.
    close();
    InfoBox(MessageText(Msg::string_findFail) + SearchTextForReport(pattern));
    // With "start from the top" on, repeating the same text after this miss starts at the top
    // again instead of at the selection.
    session.forgetLastSearch();
    return false;
}

// Switches visibility only and measures nothing, which lets the constructor call it without the
// cost of a layout. SetDialogMode adds the sizing.
void TformMyFind::applyMode(bool replaceMode)
{
    for (QWidget *part : {static_cast<QWidget *>(replaceLabel), static_cast<QWidget *>(replaceField),
                          static_cast<QWidget *>(replaceButton), static_cast<QWidget *>(replaceAllButton)})
        part->setVisible(replaceMode);
    hitCountButton->setVisible(!replaceMode);
    TabControl->setCurrentIndex(replaceMode ? 1 : 0);
    // findButtonClick also asks whether the box is enabled, so a tick left over from Find mode has
    // no effect in Replace mode.
    closeOnSearch->setEnabled(!replaceMode);
}

// Measures the window once and leaves it in the Replace layout; when SetDialogMode is the caller,
// it applies the wanted mode straight afterwards.
void TformMyFind::ensureSized()
{
    if (sized)
        return;
    // Set before the call below, because SetDialogMode calls back into this method and would
    // otherwise recurse without end.
    sized = true;
    // The Replace layout's height is the full one.
    SetDialogMode(true);
    // Still 0 during the call above, which tells SetDialogMode to use the natural height.
    fullHeight = layout()->sizeHint().height();
    resize(qMax(360, layout()->sizeHint().width()), fullHeight);
}

void TformMyFind::setVisible(bool visible)
{
    // Covers a show that did not go through SetDialogMode; the size has to be known before the
    // base class shows the window.
    if (visible)
        ensureSized();
    QDialog::setVisible(visible);
}

void TformMyFind::SetDialogMode(bool replaceMode)
{
    ensureSized();
    applyMode(replaceMode);
    // Fixed height in both layouts, free width: the Find layout is the
    // Replace layout without the replacement row.
    // Activating invalidates the nested grid too, whose cached height would
    // still count the hidden row before the window was first shown.
    layout()->invalidate();
    layout()->activate();
    const int natural = layout()->sizeHint().height();
    // With a full height of 200 and a natural Find height of 170, Replace gets 200 and Find gets
    // 170. The minimum keeps Find from ever being taller than Replace. Zero means the first
    // measurement is still running.
    const int height = fullHeight == 0 ? natural : replaceMode ? fullHeight : qMin(fullHeight, natural);
    setMinimumHeight(height);
    setMaximumHeight(height);
}

// ---- handlers ----

bool TformMyFind::replaceRefused(const QString &pattern)
{
    // Read-only is tested first, so a locked document gets its message even when the search field
    // is empty.
    if (main->Memo1->isReadOnly()) {
        FindWindowInfoBox(MessageText(Msg::string_readOnlyInfo));
        return true;
    }
    if (pattern.isEmpty()) {
        textNotFound->show();
        return true;
    }
    return false;
}

void TformMyFind::TabControlChange(int index)
{
    SetDialogMode(index == 1);
}

// Serves both fields: a new replacement text also makes the next search count as new.
void TformMyFind::findTextFieldChange()
{
    session.forgetLastSearch();
    textNotFound->hide();
}

void TformMyFind::findButtonClick()
{
    // The search runs first and its result decides, so the window stays open on a miss and the
    // panel can be seen.
    if (SearchUsingDialogOptions(false) && closeOnSearch->isEnabled() && closeOnSearch->isChecked())
        close();
}

void TformMyFind::hitCountButtonClick()
{
    const QString pattern = searchPattern();
    const bool caseMatters = matchCase->isChecked();
    // The inner block ends the hourglass before the message box opens. An empty search text is not
    // refused here; it is reported as 0 hits.
    qsizetype count = 0;
    {
        BusyCursor busy;
        count = CountOccurrences(editorText(), pattern, caseMatters);
    }
    QString text = MessageText(Msg::string_findText) + SearchTextAsCompared(pattern, caseMatters)
                   + QLatin1Char('\n') + MessageText(Msg::string_occurence) + QString::number(count)
                   + QLatin1String("\n\n");
    if (caseMatters)
        text += MessageText(Msg::string_caseWarning);
    FindWindowInfoBox(text);
}

// Works in steps: a press with no hit selected only finds one, and the next press replaces it and
// moves on to the following hit.
void TformMyFind::replaceButtonClick()
{
    TMemoPad &memo = *main->Memo1;
    const QString pattern = searchPattern();
    if (replaceRefused(pattern))
        return;
    // Only a selection that is exactly the search text is a hit to replace;
    // a longer selection whose first line happens to match is left alone.
    const Qt::CaseSensitivity cs = matchCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // With match case off and "cat" sought, a selected "Cat" is replaced, while "Cats" fails on
    // length. A line break counts as two characters on both sides, since the pattern has been
    // given CR LF breaks.
    if (memo.selLength() == pattern.size() && memo.selText().compare(pattern, cs) == 0)
        ReplaceSelection(memo, replaceField->text(), true);
    SearchUsingDialogOptions(false);
}

void TformMyFind::replaceAllButtonClick()
{
    TMemoPad &memo = *main->Memo1;
    const QString pattern = searchPattern();
    if (replaceRefused(pattern))
        return;
    qsizetype count = 0;
    {
        BusyCursor busy;
        // A copy of its own is needed: the replacing rewrites the string in place, and setText can
        // empty the cache that the view points into.
        QString text = editorText().toString();
        count = ReplaceAllOccurrences(text, pattern, replaceField->text(), matchCase->isChecked());
        // Without a hit the text, its undo history and the caret stay as they are.
        if (count > 0) {
            // Read before setText replaces the whole document, then used to bring the view back to
            // about the same lines.
            const int top = memo.firstVisibleLine();
            memo.setText(text);
            memo.lineScroll(top);
            main->RefreshStatusBar(false);
        }
    }
    if (count <= 0)
        FindWindowInfoBox(MessageText(Msg::string_findFail) + SearchTextForReport(pattern));
    else
        FindWindowInfoBox(MessageText(Msg::string_replaced) + QString::number(count)
                          + MessageText(Msg::string_occurences));
}

// Stored at the click, as "1" or "0", and read back through SettingIsOn at the next showing.
void TformMyFind::loopSearchClick()
{
    main->SetSetting(main->settings().searchLooped, loopSearch->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void TformMyFind::startFromTopClick()
{
    main->SetSetting(main->settings().searchFromTop,
                     startFromTop->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void TformMyFind::closeOnSearchClick()
{
    main->SetSetting(main->settings().closeOnSearch,
                     closeOnSearch->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// ---- showing and hiding ----

void TformMyFind::showEvent(QShowEvent *event)
{
    // Fonts and options are refreshed before the base class handles the event.
    FormShow();
    QDialog::showEvent(event);
    focusSearchField();
}

void TformMyFind::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Escape, the close box, a search that closes it: all end up here.
    FormClose();
}

void TformMyFind::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The tooltip delay follows the focus: this window's own value while it is active, the general
    // one otherwise.
    if (event->type() == QEvent::ActivationChange)
        SetHintPause(isActiveWindow() ? kDialogHintPause : kHintPause);
}

// Runs at every showing, so a profile or setting changed while the window was hidden takes effect
// the next time it opens.
void TformMyFind::FormShow()
{
    textNotFound->hide();
    // In the NFO profile the fields draw box characters as the text does.
    QFont font;
    if (main->isNfoProfile) {
        font.setFamily(QStringLiteral("VIDUD OVU"));
        font.setPixelSize(16);
        font.setStyleStrategy(QFont::NoAntialias);
    } else {
        font.setFamily(QStringLiteral("Arial"));
        font.setPixelSize(12);
    }
    findTextField->setFont(font);
    replaceField->setFont(font);
    // Pasted box and block characters become the document's characters
    // that show them, as a paste into the text does.
    findTextField->setNfoMapping(main->Memo1->nfoClipboard());
    replaceField->setNfoMapping(main->Memo1->nfoClipboard());
    const SettingsCatalogue &s = main->settings();
    loopSearch->setChecked(SettingIsOn(s.searchLooped));
    startFromTop->setChecked(SettingIsOn(s.searchFromTop));
    closeOnSearch->setChecked(SettingIsOn(s.closeOnSearch));
}

void TformMyFind::FormClose()
{
    // Repeated here so that the general delay is back however the window was hidden.
    SetHintPause(kHintPause);
    // A hidden main window is not activated, for instance when both go away together.
    if (main->isVisible()) {
        main->activateWindow();
        main->Memo1->setFocus();
    }
}

void TformMyFind::focusSearchField()
{
    findTextField->setFocus();
    // With everything selected, typing replaces the old search text.
    findTextField->selectAll();
}

QString TformMyFind::searchPattern() const
{
    return SearchTextWithLineBreaks(findTextField->text());
}

// The view points into textCache, so it is good only until the editor's text changes. Use it at
// once, or copy it as replaceAllButtonClick does.
QStringView TformMyFind::editorText()
{
    if (!textCacheValid) {
        textCache = main->Memo1->text();
        textCacheValid = true;
    }
    return textCache;
}
