/*
 * Shows the program's settings in a tabbed dialog, previews fonts, colors and opacity on the main
 * window, and stores the result. The controls are built at the first showing and refilled by
 * FormShow at each one. Ordinary values wait in the controls, or in nfoPreferences and
 * txtPreferences, until btnOKClick checks and stores them; the file-type list, the shell boxes and
 * clearing the recent files act at once and outlive a Cancel. Closing goes through done to
 * FormClose, which puts the stored look back. suppressEvents keeps the handlers quiet while the
 * program sets ticks itself.
 */
#include "options/form03_options.h"

#include "editor/Tmemopad.h"
#include "editor/caret_helpers.h"
#include "editor/display_profiles.h"
#include "main/form01_main.h"
#include "main/orvane_application.h"
#include "messages/localization.h"
#include "messages/message_boxes.h"
#include "messages/message_table.h"
#include "options/association_list.h"
#include "options/form08_extension.h"
#include "options/option_controls.h"
#include "platform/seams.h"
#include "settings/settings_store.h"
#include "shell/associations.h"
#include "shell/registry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The least size of the dialog in pixels; fitContents may go above either number but not below it.
constexpr int kDesignedWidth = 438;
constexpr int kDesignedHeight = 457;

// The check state a row had when the program last set or read it: only a
// change against it is the user's click.
constexpr int kKnownCheckRole = Qt::UserRole + 1;

// One row of the language list: the name shown to the user, and the code that is stored in
// languageSelect and ends the name of the language file.
struct LanguageRow {
    const char *text;
    const char *code;
};

// The languages offered, with the codes of their files. The names stay as
// they are in every language.
constexpr LanguageRow kLanguages[] = {
    {"English", "ENG"},
    {"Chinese (\u7b80\u4f53\u4e2d\u6587)", "CHS"},
    {"German (Deutsch)", "DEU"},
    {"Korean (\ud55c\uad6d\uc5b4)", "KOR"},
    {"Polish (Polski)", "PLK"},
    {"Portuguise (Portugu\u00eas)", "PTG"},
    {"Russian (\u0420\u0443\u0441\u0441\u043a\u0438\u0439)", "RUS"},
    {"Spanish (Espa\u00f1ol)", "ESP"},
    {"Swedish (Svenska)", "SVE"},
};

// English is built into the program; it needs no language file.
constexpr char kBuiltInLanguage[] = "ENG";

// The pattern also accepts an empty edit, because the user must be able to clear it while typing.
// Blank and unsuitable numbers are left to validateOptions, which runs on OK.
QLineEdit *digitsEdit(QWidget *parent, const char *name, const QString &hint)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // ASCII digits only: other scripts' digits would pass \d and store text
    // that no reader takes for a number.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setToolTip(hint);
    return edit;
}

// The parent passed in owns the new widget, as with the other makers here, so the callers keep
// plain pointers and delete nothing.
QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption, const QString &hint)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(hint);
    return box;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption,
                    const QString &hint = QString())
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

// A colour shape in its small sunken panel.
QFrame *shapePanel(QWidget *parent, TColorShape *&shape, const char *name, const QString &hint)
{
    // Returns the frame, which goes into the layout, and hands the shape inside it back through
    // the reference, so the caller's member points at the part that takes the clicks. The margins
    // of 3 leave the shape at most 38 by 16 pixels of the 44 by 22.
    auto *panel = new QFrame(parent);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setFixedSize(44, 22);
    shape = new TColorShape(panel);
    shape->setObjectName(QLatin1String(name));
    shape->setToolTip(hint);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(shape);
    return panel;
}

// Works on its own copy, so the caller's text stays as it was. The codes in the language list pass
// through here before they are compared or made part of a file name, where a stray line break
// would spoil the match.
QString lineBreakFree(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

} // namespace

// Sets up the bare window only; the pages follow in ensureBuilt. The parent has to be the main
// window, because mainForm() casts it back and handlers such as changeFont rely on that cast
// succeeding.
TformOptions::TformOptions(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("formOptions"));
    setWindowTitle(tr("Options"));
    setModal(true);
}

// Qt's show, exec and hide all come through here. Building before the base call matters: the show
// event it sends runs FormShow, which writes to the controls straight away.
void TformOptions::setVisible(bool visible)
{
    if (visible)
        ensureBuilt();
    QDialog::setVisible(visible);
}

// Five pages of controls are a good part of a start; no first paint of the
// main window needs them, so they are made when the dialog first shows.
void TformOptions::ensureBuilt()
{
    // PageControl doubles as the mark that the dialog is built, so later showings reuse the same
    // controls. It is created before the pages because each build function adds its own tab to it.
    if (PageControl)
        return;
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // The order of these calls is the order of the tabs.
    buildFontsPage();
    buildMiscPage();
    buildFollowPage();
    buildShellPage();
    buildLanguagePage();

    btnOK = button(this, "btnOK", tr("OK"));
    btnCancel = button(this, "btnCancel", tr("Cancel"));
    connect(btnOK, &QPushButton::clicked, this, &TformOptions::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TformOptions::btnCancelClick);

    // Enter in an edit must press nothing (least of all "Clear"): no button
    // of this dialog becomes a default button.
    for (QPushButton *b : findChildren<QPushButton *>()) {
        // Inside a QDialog a push button is auto-default unless told otherwise. findChildren
        // searches all levels, so this loop has to come after the pages and both bottom buttons
        // have been made.
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(PageControl, 1);
    layout->addLayout(buttons);
    fitContents();
}

// The designed size, unless the style or a translation needs more room.
void TformOptions::fitContents()
{
    // Width and height are settled separately: a needed size of 500 by 400 gives 500 by 457. The
    // layout must already hold the pages and the button row, or their needs would not be counted.
    const QSize needed = layout()->totalMinimumSize();
    setFixedSize(std::max(kDesignedWidth, needed.width()), std::max(kDesignedHeight, needed.height()));
}

TformMain *TformOptions::mainForm() const
{
    // Null when there is no parent as well as when the parent is of another type.
    return qobject_cast<TformMain *>(parentWidget());
}

TformAddExtension *TformOptions::extensionDialog() const
{
    // The dialog for one extension is a member of the main window and is only borrowed here. A
    // null result is turned into a cancelled dialog by ShowExtensionDialog.
    TformMain *main = mainForm();
    return main ? main->formAddExtension : nullptr;
}

void TformOptions::SetSetting(SettingsValue &setting, const QString &text)
{
    // Every setting this dialog changes is stored through here, so the settingStored hook, when
    // one is set, hears of each after it has been stored. A direct call of the main window's
    // SetSetting would pass the hook by. The main window must exist.
    mainForm()->SetSetting(setting, text);
    if (settingStored)
        settingStored(setting);
}

// ------------------------------------------------------------------ pages

void TformOptions::buildFontsPage()
{
    TabFontsAndColors = new QWidget;
    TabFontsAndColors->setObjectName(QStringLiteral("TabFontsAndColors"));
    PageControl->addTab(TabFontsAndColors, tr("Fonts and colors"));
    auto *page = new QVBoxLayout(TabFontsAndColors);

    const QString shapeHint = tr("Click to change");
    // Builds one font group and is called once for NFO and once for TXT, so the two stay alike.
    // The widget parameters are references to the members: the lambda fills them in, and the
    // connections at the end of this function need them set.
    auto profileGroup = [&](const QString &title, QLabel *&panel, const char *panelName,
                            QPushButton *&change, const char *changeName, const QString &changeHint,
                            QPushButton *&useDefault, const char *defaultName,
                            const QString &defaultHint, TColorShape *&text, const char *textName,
                            TColorShape *&background, const char *backgroundName) {
        auto *group = new QGroupBox(title, TabFontsAndColors);
        auto *grid = new QGridLayout(group);
        panel = new QLabel(group);
        panel->setObjectName(QLatin1String(panelName));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        panel->setMinimumWidth(150);
        change = button(group, changeName, tr("Change"), changeHint);
        useDefault = button(group, defaultName, tr("Use default"), defaultHint);
        grid->addWidget(new QLabel(tr("Font"), group), 0, 0);
        grid->addWidget(panel, 0, 1);
        grid->addWidget(change, 0, 2);
        grid->addWidget(useDefault, 0, 3);
        grid->addWidget(new QLabel(tr("Text color"), group), 1, 0);
        grid->addWidget(shapePanel(group, text, textName, shapeHint), 1, 1, Qt::AlignLeft);
        grid->addWidget(new QLabel(tr("Background color"), group), 2, 0);
        grid->addWidget(shapePanel(group, background, backgroundName, shapeHint), 2, 1, Qt::AlignLeft);
        grid->setColumnStretch(1, 1);
        page->addWidget(group);
    };
    profileGroup(tr(" NFO files "), panelNfo, "panelNfo", btnChangeNfoFont, "btnChangeNfoFont",
                 tr("Click to set a new font for NFO files (built in fonts: ASCII, ASCII EGA, VIDUD OVU)"),
                 btnDefaultNfo, "btnDefaultNfo", tr("Click to use Orvane's default font for NFO files"),
                 shapeTextNfo, "shapeTextNfo", shapeBackgroundNfo, "shapeBackgroundNfo");
    profileGroup(tr(" TXT files "), panelTxt, "panelTxt", btnChangeTxtFont, "btnChangeTxtFont",
                 tr("Click to set a new font for text files"), btnDefaultTxt, "btnDefaultTxt",
                 tr("Click to use Orvane's default font for text files"), shapeTextTxt,
                 "shapeTextTxt", shapeBackgroundTxt, "shapeBackgroundTxt");

    radioFontSettings = new TRadioGroup(tr(" Font selection "), TabFontsAndColors);
    radioFontSettings->setObjectName(QStringLiteral("radioFontSettings"));
    // The position of an item is its meaning: previewDisplayProfile tests for the indexes 0 to 3,
    // and FontSelectionWordAt turns the index into the stored word. Moving an item would change
    // what a stored choice does.
    radioFontSettings->setItems({tr("Always use NFO font (ASCII)"), tr("Always use text font"),
                                 tr("Determine by extension, default to nfo"),
                                 tr("Determine by extension, default to txt")});
    radioFontSettings->setToolTip(tr("Select how Orvane should choose which font to use, will also "
                                     "affect suggested extension upon save"));
    page->addWidget(radioFontSettings);
    page->addStretch(1);

    connect(btnChangeNfoFont, &QPushButton::clicked, this, &TformOptions::btnChangeNfoFontClick);
    connect(btnChangeTxtFont, &QPushButton::clicked, this, &TformOptions::btnChangeTextFontClick);
    connect(btnDefaultNfo, &QPushButton::clicked, this, &TformOptions::btnDefaultNfoClick);
    connect(btnDefaultTxt, &QPushButton::clicked, this, &TformOptions::btnDefaultTxtClick);
    // The shapes and the radio group report through a callback member instead of a signal.
    // Assigning replaces whatever was there, so each of them has a single listener, unlike a
    // signal with a second connect.
    shapeTextNfo->onMouseDown = [this] { shapeTextNfoMouseDown(); };
    shapeBackgroundNfo->onMouseDown = [this] { shapeBackgroundNfoMouseDown(); };
    shapeTextTxt->onMouseDown = [this] { shapeTextTxtMouseDown(); };
    shapeBackgroundTxt->onMouseDown = [this] { shapeBackgroundTxtMouseDown(); };
    radioFontSettings->onClick = [this] { radioFontSettingsClick(); };
}

void TformOptions::buildMiscPage()
{
    TabMisc = new QWidget;
    TabMisc->setObjectName(QStringLiteral("TabMisc"));
    PageControl->addTab(TabMisc, tr("Misc"));

    auto *misc = new QGroupBox(tr(" Misc "), TabMisc);
    auto *miscLayout = new QVBoxLayout(misc);
    escCheckbox = checkBox(misc, "escCheckbox", tr("Close program on ESC key"),
                           tr("If checked, the program can be shut down by pressing ESC"));
    saveCheckbox = checkBox(misc, "saveCheckbox", tr("Ask to save unsaved documents"),
                            tr("Whether the program should ask to save unsaved changes to a text "
                               "when closing it"));
    copyOnSelect = checkBox(misc, "copyOnSelect", tr("Copy selected text to clipboard"),
                            tr("When selecting with the mouse the text will automatically be "
                               "copied to the clipboard on mouse up"));
    saveWindowPos = checkBox(misc, "saveWindowPos", tr("Save window size and position on exit"),
                             tr("Size and position is saved and restored the next time Orvane is "
                                "opened"));
    // Translucency needs a compositing window manager on X11 and is not
    // offered on Wayland; the hints say so instead of failing.
    const QString compositorNote =
        tr("Needs a compositing window manager; has no effect under Wayland.");
    alphaBlendCheckbox = checkBox(misc, "alphaBlendCheckbox", tr("Alpha blend"),
                                  tr("Enable alpha blend to make the entire Orvane window "
                                     "transparent")
                                      + QLatin1Char('\n') + compositorNote);
    alphaBlendTrackBar = new QSlider(Qt::Horizontal, misc);
    alphaBlendTrackBar->setObjectName(QStringLiteral("alphaBlendTrackBar"));
    // The slider uses the scale of the stored amount, which ApplyAlphaBlend clamps to the same
    // range. Divided by 255.0 it becomes the window's opacity: 128 is shown at about 0.5, and 0 is
    // fully transparent.
    alphaBlendTrackBar->setRange(0, 255);
    alphaBlendTrackBar->setTickInterval(8);
    alphaBlendTrackBar->setTickPosition(QSlider::TicksBelow);
    alphaBlendTrackBar->setToolTip(
        tr("Set the amount of opacity to use when alpha blending is enabled") + QLatin1Char('\n')
        + compositorNote);
    // The casts give the braced list a single element type, without which the loop could not
    // deduce one. The order is the order on the page.
    for (QWidget *w : {static_cast<QWidget *>(escCheckbox), static_cast<QWidget *>(saveCheckbox),
                       static_cast<QWidget *>(copyOnSelect), static_cast<QWidget *>(saveWindowPos),
                       static_cast<QWidget *>(alphaBlendCheckbox),
                       static_cast<QWidget *>(alphaBlendTrackBar)})
        miscLayout->addWidget(w);

    auto *recent = new QGroupBox(tr(" Recent files "), TabMisc);
    auto *recentLayout = new QGridLayout(recent);
    RecentFilesComboBox = new QComboBox(recent);
    RecentFilesComboBox->setObjectName(QStringLiteral("RecentFilesComboBox"));
    // Item i reads i, so the index of an entry is the number of files it stands for. FormShow and
    // btnOKClick depend on this and exchange the index, not the text.
    for (int i = 0; i <= 20; ++i)
        RecentFilesComboBox->addItem(QString::number(i));
    RecentFilesComboBox->setToolTip(tr("Select how many recently opened files that should be "
                                       "displayed under the File menu."));
    auto *sizeLabel = new QLabel(tr("Size of list"), recent);
    sizeLabel->setBuddy(RecentFilesComboBox);
    ClearRecentListButton = button(recent, "ClearRecentListButton", tr("Clear"),
                                   tr("Clears the list of recent opened files"));
    fullPathCheckbox = checkBox(recent, "fullPathCheckbox", tr("Show full path"),
                                tr("Whether to show the full path or just the filename in the "
                                   "recent files list"));
    recentLayout->addWidget(sizeLabel, 0, 0);
    recentLayout->addWidget(RecentFilesComboBox, 0, 1);
    recentLayout->addWidget(ClearRecentListButton, 0, 2);
    recentLayout->addWidget(fullPathCheckbox, 1, 0, 1, 3);

    auto *width = new QGroupBox(tr(" Auto width "), TabMisc);
    auto *widthLayout = new QGridLayout(width);
    maxWidthEdit = digitsEdit(width, "maxWidthEdit",
                              tr("Enter the maximum window width set when using Auto width"));
    minWidthEdit = digitsEdit(width, "minWidthEdit",
                              tr("Enter the minimum window width set when using Auto width"));
    paddingEdit = digitsEdit(width, "paddingEdit",
                             tr("Enter the padding added to the window width calculated by Auto "
                                "width"));
    // Pairing caption and edit lets one loop lay out the three rows and tie each label to its
    // edit.
    const std::pair<QString, QLineEdit *> widthRows[] = {{tr("Max window width"), maxWidthEdit},
                                                         {tr("Min window width"), minWidthEdit},
                                                         {tr("Padding"), paddingEdit}};
    int row = 0;
    for (const auto &[caption, edit] : widthRows) {
        auto *label = new QLabel(caption, width);
        label->setBuddy(edit);
        widthLayout->addWidget(label, row, 0);
        widthLayout->addWidget(edit, row, 1);
        widthLayout->addWidget(new QLabel(tr("pixels"), width), row, 2);
        ++row;
    }

    auto *tabs = new QGroupBox(tr(" Tabs "), TabMisc);
    auto *tabsLayout = new QGridLayout(tabs);
    tabSizeEdit = digitsEdit(tabs, "tabSizeEdit", tr("Enter tab size (default: 8)"));
    auto *tabLabel = new QLabel(tr("Tab size:"), tabs);
    tabLabel->setBuddy(tabSizeEdit);
    noCustomTabsOnNfoCheckbox =
        checkBox(tabs, "noCustomTabsOnNfoCheckbox", tr("Always use standard size on NFO files"),
                 tr("Some NFO files assume tab size to be default 8, this setting makes sure "
                    "these files are displayed correctly"));
    tabsLayout->addWidget(tabLabel, 0, 0);
    tabsLayout->addWidget(tabSizeEdit, 0, 1);
    tabsLayout->addWidget(noCustomTabsOnNfoCheckbox, 1, 0, 1, 2);

    auto *encoding = new QGroupBox(tr(" Text encoding "), TabMisc);
    auto *encodingLayout = new QVBoxLayout(encoding);
    saveDefaultEncodingComboBox = new QComboBox(encoding);
    saveDefaultEncodingComboBox->setObjectName(QStringLiteral("saveDefaultEncodingComboBox"));
    saveDefaultEncodingComboBox->setToolTip(
        tr("Select the encoding that will be used by default when saving (unless the current "
           "file has specified an encoding)"));
    auto *encodingLabel = new QLabel(tr("Default encoding for Save dialog:"), encoding);
    encodingLabel->setBuddy(saveDefaultEncodingComboBox);
    forceUsEncoding = checkBox(encoding, "forceUsEncoding",
                               tr("Load NFO files with western latin encoding"),
                               tr("When loading a NFO/DIZ file and not explicitly specifying an "
                                  "encoding in the open dialog, western latin is used instead of "
                                  "the system default encoding"));
    encodingLayout->addWidget(encodingLabel);
    encodingLayout->addWidget(saveDefaultEncodingComboBox);
    encodingLayout->addWidget(forceUsEncoding);

    auto *store = new QGroupBox(tr(" Settings "), TabMisc);
    auto *storeLayout = new QVBoxLayout(store);
    // The two radio buttons exclude each other because they share this group box as parent.
    // Checking one from code clears the other as well.
    saveSettingsRegRadio = new QRadioButton(tr("Save to registry"), store);
    saveSettingsRegRadio->setObjectName(QStringLiteral("saveSettingsRegRadio"));
    saveSettingsRegRadio->setToolTip(tr("Save application settings to the Windows registry, "
                                        "slightly faster than using an INI file."));
    saveSettingsIniRadio = new QRadioButton(tr("Save to INI"), store);
    saveSettingsIniRadio->setObjectName(QStringLiteral("saveSettingsIniRadio"));
    saveSettingsIniRadio->setToolTip(tr("Save application settings to an INI file placed in the "
                                        "application directory."));
    // Belongs to the INI choice: the two radio handlers enable it for INI and disable and clear it
    // for the registry.
    noRegistryWriteCheckbox =
        checkBox(store, "noRegistryWriteCheckbox",
                 tr("Do not allow anything to be written to the registry"),
                 tr("Will limit the access to the windows registry to be read only. Use this if "
                    "you want to ensure Orvane to be 100% portable."));
    storeLayout->addWidget(saveSettingsRegRadio);
    storeLayout->addWidget(saveSettingsIniRadio);
    storeLayout->addWidget(noRegistryWriteCheckbox);

    auto *page = new QGridLayout(TabMisc);
    page->addWidget(misc, 0, 0);
    page->addWidget(store, 1, 0);
    page->addWidget(recent, 0, 1);
    page->addWidget(width, 1, 1);
    page->addWidget(tabs, 2, 0);
    page->addWidget(encoding, 2, 1);
    page->setRowStretch(3, 1);

    connect(ClearRecentListButton, &QPushButton::clicked, this,
            &TformOptions::ClearRecentListButtonClick);
    // clicked reports the user's action and stays silent when FormShow calls setChecked, which is
    // why FormShow sets the slider's enabled state itself.
    connect(alphaBlendCheckbox, &QCheckBox::clicked, this, &TformOptions::alphaBlendCheckboxClick);
    // valueChanged also answers setValue, so the opacity follows when FormShow moves the slider,
    // and not just when the user drags it.
    connect(alphaBlendTrackBar, &QSlider::valueChanged, this,
            &TformOptions::alphaBlendTrackBarChange);
    connect(saveSettingsRegRadio, &QRadioButton::clicked, this,
            &TformOptions::saveSettingsRegRadioClick);
    connect(saveSettingsIniRadio, &QRadioButton::clicked, this,
            &TformOptions::saveSettingsIniRadioClick);
}

void TformOptions::buildFollowPage()
{
    TabUrlAndEmail = new QWidget;
    TabUrlAndEmail->setObjectName(QStringLiteral("TabUrlAndEmail"));
    PageControl->addTab(TabUrlAndEmail, tr("URL and e-mail follow"));
    auto *page = new QVBoxLayout(TabUrlAndEmail);
    radioURL = new TRadioGroup(tr(" URLs "), TabUrlAndEmail);
    radioURL->setObjectName(QStringLiteral("radioURL"));
    // The order must match the index that FollowIndex and FollowWordAt exchange with the stored
    // word. The e-mail group below uses the same pair and therefore the same order.
    radioURL->setItems({tr("No URL follow"), tr("Open browser on single click"),
                        tr("Open browser on double click"), tr("Open browser on CTRL + click")});
    radioURL->setToolTip(tr("Select how to handle URLs in the text"));
    radioEmail = new TRadioGroup(tr(" E-mails "), TabUrlAndEmail);
    radioEmail->setObjectName(QStringLiteral("radioEmail"));
    radioEmail->setItems({tr("No e-mail follow"), tr("Open e-mail client on single click"),
                          tr("Open e-mail client on double click"),
                          tr("Open e-mail client on CTRL + click")});
    radioEmail->setToolTip(tr("Select how to handle e-mail addresses in the text"));
    page->addWidget(radioURL);
    page->addWidget(radioEmail);
    page->addStretch(1);
}

void TformOptions::buildShellPage()
{
    TabFileAssociation = new QWidget;
    TabFileAssociation->setObjectName(QStringLiteral("TabFileAssociation"));
    PageControl->addTab(TabFileAssociation, tr("Shell"));

    extListView = new QTreeWidget(TabFileAssociation);
    extListView->setObjectName(QStringLiteral("extListView"));
    extListView->setColumnCount(2);
    extListView->setHeaderLabels({tr("Extension"), tr("Use NFO font")});
    extListView->setColumnWidth(0, 140);
    extListView->setColumnWidth(1, 135);
    extListView->setRootIsDecorated(false);
    extListView->setItemsExpandable(false);
    extListView->setSelectionMode(QAbstractItemView::SingleSelection);
    extListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    extListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    extListView->setFocusPolicy(Qt::NoFocus);
    extListView->header()->setSectionsClickable(false);
    extListView->header()->setSectionsMovable(false);
    // The selection stays visible while the list has no focus.
    QPalette keep = extListView->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        keep.setColor(QPalette::Inactive, role, keep.color(QPalette::Active, role));
    extListView->setPalette(keep);

    btnAddExt = button(TabFileAssociation, "btnAddExt", tr("Add"),
                       tr("Add a new extension to associate with Orvane"));
    btnEditExt = button(TabFileAssociation, "btnEditExt", tr("Edit"),
                        tr("Edit or delete selected extension"));
    // A new list has no selection; from here on extListViewSelectItem decides whether there is a
    // row to edit.
    btnEditExt->setEnabled(false);

    checkAll = checkBox(TabFileAssociation, "checkAll",
                        tr("Add \"Edit with Orvane\" to all filetypes' context menus"),
                        tr("Allows you to right click on any filetype in Windows and choose "
                           "\"Edit with Orvane\" to instantly view the file in Orvane."));
    shellNewTxt = checkBox(TabFileAssociation, "shellNewTxt",
                           tr("Add TXT file to Explorer's New menu"),
                           tr("When checked, you can create a TXT file by right clicking in "
                              "Windows Explorer and select New/TXT file from the context menu"));

    auto *side = new QVBoxLayout;
    side->addWidget(btnAddExt);
    side->addWidget(btnEditExt);
    side->addStretch(1);
    auto *list = new QHBoxLayout;
    list->addWidget(extListView, 1);
    list->addLayout(side);
    auto *page = new QVBoxLayout(TabFileAssociation);
    page->addLayout(list, 1);
    page->addWidget(checkAll);
    page->addWidget(shellNewTxt);

    connect(btnAddExt, &QPushButton::clicked, this, &TformOptions::btnAddExtClick);
    connect(btnEditExt, &QPushButton::clicked, this, &TformOptions::btnEditExtClick);
    connect(extListView, &QTreeWidget::itemSelectionChanged, this,
            &TformOptions::extListViewSelectItem);
    // itemChanged also reports the program's own changes and text edits; only
    // a check mark that differs from the one last known is the user's.
    connect(extListView, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (column != 0 || !item)
            return;
        const bool checked = item->checkState(0) == Qt::Checked;
        if (item->data(0, kKnownCheckRole).toBool() == checked)
            return;
        // Recorded before the handler runs. setData raises itemChanged again, but that nested call
        // finds tick and known state equal and returns, so one click is handled once.
        item->setData(0, kKnownCheckRole, checked);
        extListViewItemChecked(item);
    });
    // clicked, not toggled: the program's own setChecked must act on nothing.
    connect(checkAll, &QCheckBox::clicked, this, &TformOptions::checkAllClick);
    connect(shellNewTxt, &QCheckBox::clicked, this, &TformOptions::shellNewTxtClick);
}

void TformOptions::buildLanguagePage()
{
    TabLocalization = new QWidget;
    TabLocalization->setObjectName(QStringLiteral("TabLocalization"));
    PageControl->addTab(TabLocalization, tr("Language"));

    localizeAuto = new QRadioButton(tr("Orvane chooses language automatically"), TabLocalization);
    localizeAuto->setObjectName(QStringLiteral("localizeAuto"));
    localizeAuto->setToolTip(
        tr("Orvane will choose GUI language based on your Windows country settings"));
    localizeUserSelect = new QRadioButton(tr("Let me select"), TabLocalization);
    localizeUserSelect->setObjectName(QStringLiteral("localizeUserSelect"));
    localizeUserSelect->setToolTip(tr("Select the language you want to use in the list below"));

    const int rows = int(std::size(kLanguages));
    languagesList = new QTableWidget(rows, 2, TabLocalization);
    languagesList->setObjectName(QStringLiteral("languagesList"));
    languagesList->setHorizontalHeaderLabels({tr("GUI Languages"), tr("Code")});
    languagesList->verticalHeader()->hide();
    languagesList->horizontalHeader()->setSectionsClickable(false);
    languagesList->setColumnWidth(0, 260);
    // The code column is hidden but still carries the data: fillLanguagePage and languageSteps
    // read the code of a row from column 1.
    languagesList->setColumnHidden(1, true);
    languagesList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    languagesList->setSelectionMode(QAbstractItemView::SingleSelection);
    languagesList->setSelectionBehavior(QAbstractItemView::SelectRows);
    QPalette keep = languagesList->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        keep.setColor(QPalette::Inactive, role, keep.color(QPalette::Active, role));
    languagesList->setPalette(keep);
    for (int i = 0; i < rows; ++i) {
        // The names contain characters beyond Latin-1 and are read as UTF-8; the codes are plain
        // ASCII.
        languagesList->setItem(i, 0, new QTableWidgetItem(QString::fromUtf8(kLanguages[i].text)));
        languagesList->setItem(i, 1, new QTableWidgetItem(QLatin1String(kLanguages[i].code)));
    }
    // Stays off until localizeUserSelectClick enables it, either for the user's click or for a
    // stored language.
    languagesList->setEnabled(false);

    auto *page = new QVBoxLayout(TabLocalization);
    page->addWidget(localizeAuto);
    page->addWidget(localizeUserSelect);
    page->addWidget(languagesList, 1);

    connect(localizeAuto, &QRadioButton::clicked, this, &TformOptions::localizeAutoClick);
    connect(localizeUserSelect, &QRadioButton::clicked, this,
            &TformOptions::localizeUserSelectClick);
}

// ----------------------------------------------------------------- showing

void TformOptions::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, for instance when a minimized window
    // returns. Loading the settings again then would throw away what the user has changed but not
    // yet confirmed, so only a show made by the program places and fills the dialog.
    if (!event->spontaneous()) {
        if (parentWidget())
            adjustPosition(parentWidget());
        FormShow();
    }
    QDialog::showEvent(event);
}

void TformOptions::showShapeSetting(TColorShape *shape, const SettingsValue &setting)
{
    TformMain *main = mainForm();
    const int value = main->SettingAsInt(setting);
    // The shape keeps the stored number beside the color it stands for, because btnOKClick writes
    // the number back. A setting that takes its color from the memo's palette thus stays such a
    // setting when the user changes nothing.
    shape->setStoredColor(value, ColorFromSetting(value, main->Memo1->palette()));
}

void TformOptions::fillFontPreferences(FontPreferences &target, bool nfo)
{
    TformMain *main = mainForm();
    SettingsCatalogue &s = main->settings();
    const SettingsValue &style = nfo ? s.asciiFontStyle : s.ansiFontStyle;
    target.name = (nfo ? s.asciiFontName : s.ansiFontName).value;
    target.size = main->SettingAsInt(nfo ? s.asciiFontSize : s.ansiFontSize);
    target.height = main->SettingAsInt(nfo ? s.asciiFontHeight : s.ansiFontHeight);
    target.bold = StyleWordIsBold(style.value);
    target.italic = StyleWordIsItalic(style.value);
    // profileCharset has to come before the cast to a byte. A stored character set need not fit
    // one: -1, which the settings can hold, would turn into 255 by the cast alone.
    target.charset = quint8(
        profileCharset(main->SettingAsInt(nfo ? s.asciiFontCharset : s.ansiFontCharset), nfo));
}

// Passes the preferences on in two forms: the font the picker starts with, made for the main
// window's resolution, and the description in the panel. It has to follow every change of the
// preferences, or the picker would open with the former font.
void TformOptions::showFontPreferences(bool nfo)
{
    const FontPreferences &prefs = nfo ? nfoPreferences : txtPreferences;
    (nfo ? NfoFontDialog : TxtFontDialog) = DialogFontOf(prefs, mainForm()->logicalDpiY());
    (nfo ? panelNfo : panelTxt)->setText(fontDescription(prefs));
}

// Loads the controls from the settings at each opening, so edits left over from a cancelled visit
// disappear. Setting a control from code sends no click; where the work of a click handler is
// needed as well, it is called by name.
void TformOptions::FormShow()
{
    TformMain *main = mainForm();
    if (!main)
        return;
    SettingsCatalogue &s = main->settings();

    // The tooltips get the dialog's own delay while it is open; FormClose sets the usual one
    // again. The dialog opens on the first page each time, with the focus on the tabs so that no
    // edit takes keystrokes by accident.
    SetHintPause(kDialogHintPause);
    PageControl->setCurrentWidget(TabFontsAndColors);
    PageControl->tabBar()->setFocus(Qt::OtherFocusReason);

    showShapeSetting(shapeTextNfo, s.textColor);
    showShapeSetting(shapeBackgroundNfo, s.bgColor);
    showShapeSetting(shapeTextTxt, s.textColorTxt);
    showShapeSetting(shapeBackgroundTxt, s.bgColorTxt);

    fillFontPreferences(nfoPreferences, true);
    showFontPreferences(true);
    fillFontPreferences(txtPreferences, false);
    showFontPreferences(false);

    // The preview reads the color shapes and both font preferences, so these had to be filled
    // above. When the group already shows the stored choice, neither the index nor the text window
    // is touched.
    const int selection = FontSelectionIndex(s.fontSelection.value);
    if (radioFontSettings->itemIndex() != selection) {
        radioFontSettings->setItemIndex(selection);
        previewDisplayProfile();
    }

    ParseAssociationString();
    fillShellBoxes();

    radioURL->setItemIndex(FollowIndex(s.urlFollow.value));
    radioEmail->setItemIndex(FollowIndex(s.emailFollow.value));

    RecentFilesComboBox->setCurrentIndex(RecentCountIndex(main->SettingAsInt(s.recentFileCount)));
    fullPathCheckbox->setChecked(SettingIsOn(s.recentFileFullPath));
    saveCheckbox->setChecked(SettingIsOn(s.askToSave));
    escCheckbox->setChecked(SettingIsOn(s.escExits));
    copyOnSelect->setChecked(SettingIsOn(s.copyOnSelect));
    forceUsEncoding->setChecked(SettingIsOn(s.forceUSCodePage));
    saveWindowPos->setChecked(SettingIsOn(s.saveWindowPos));

    if (main->store->useIniFile) {
        saveSettingsIniRadio->setChecked(true);
        // setChecked on a radio button sends no clicked signal, so the handler is called by hand
        // to enable the registry box before it gets its tick. The other branch calls its handler
        // for the same reason.
        saveSettingsIniRadioClick();
        noRegistryWriteCheckbox->setChecked(SettingIsOn(s.noRegistryWrite));
    } else {
        // The registry as store and no registry writes would store nothing
        // at all; the box stays cleared here, so OK repairs such a pair.
        saveSettingsRegRadio->setChecked(true);
        saveSettingsRegRadioClick();
    }

    // The box comes before the slider: moving the slider calls alphaBlendTrackBarChange, which
    // looks at the box to decide whether the window's opacity may change. The slider clamps to its
    // own range, so a stored 300 is shown as 255.
    alphaBlendCheckbox->setChecked(SettingIsOn(s.alphaBlend));
    alphaBlendTrackBar->setEnabled(alphaBlendCheckbox->isChecked());
    alphaBlendTrackBar->setValue(main->SettingAsInt(s.alphaBlendAmount));

    maxWidthEdit->setText(s.autoWidthMax.value);
    minWidthEdit->setText(s.autoWidthMin.value);
    paddingEdit->setText(s.autoWidthPadding.value);
    tabSizeEdit->setText(s.tabSize.value);
    noCustomTabsOnNfoCheckbox->setChecked(SettingIsOn(s.noCustomTabOnNfo));

    saveDefaultEncodingComboBox->clear();
    saveDefaultEncodingComboBox->addItems(main->encodingEntries);
    // The bound keeps a stored index usable when the list has become shorter: with 5 entries a
    // stored 99 selects the last, index 4. An empty list is left out because its upper bound would
    // be -1, below the lower one.
    if (saveDefaultEncodingComboBox->count() > 0)
        saveDefaultEncodingComboBox->setCurrentIndex(
            qBound(0, main->SettingAsInt(s.defaultSaveEncoding),
                   saveDefaultEncodingComboBox->count() - 1));

    // From here on a tick in the file-type list or a shell box counts as the user's. It has to
    // wait until ParseAssociationString and fillShellBoxes have set theirs.
    suppressEvents = false;
    fillLanguagePage();
}

void TformOptions::fillShellBoxes()
{
    // Shows what the system holds, not what a setting says. The former value of suppressEvents is
    // put back instead of false, because FormShow calls this while the flag may still have to stay
    // set.
    const bool held = suppressEvents;
    suppressEvents = true;
    checkAll->setChecked(HasEditWithVerb());
    shellNewTxt->setChecked(HasShellNewEntry(QStringLiteral("txt")));
    suppressEvents = held;
}

void TformOptions::fillLanguagePage()
{
    const QString &choice = mainForm()->settings().languageSelect.value;
    if (choice == QLatin1String(kLanguageAuto)) {
        localizeAuto->setChecked(true);
        localizeAutoClick();
        return;
    }
    localizeUserSelect->setChecked(true);
    localizeUserSelectClick();
    // localizeUserSelectClick has just selected the first row, so that choice is taken back before
    // the stored code is looked up. "DEU" ends on the third row; a code the list lacks ends with
    // no row selected, and languageSteps then leaves the setting alone.
    languagesList->clearSelection();
    for (int row = 0; row < languagesList->rowCount(); ++row) {
        if (lineBreakFree(languagesList->item(row, 1)->text()) == choice) {
            languagesList->selectRow(row);
            break;
        }
    }
}

// ----------------------------------------------------------------- closing

void TformOptions::done(int result)
{
    // OK, Cancel, Esc and the window's close button all end here in Qt. The test keeps FormClose
    // from running for a dialog that is already hidden, and it runs before the base call because
    // that call hides the dialog.
    if (isVisible())
        FormClose();
    QDialog::done(result);
}

void TformOptions::FormClose()
{
    TformMain *main = mainForm();
    if (main) {
        // Runs after OK as well as after Cancel. The two Apply calls take nothing from the dialog,
        // so a cancelled preview of font, colors or opacity is replaced by the stored look, while
        // after OK the new values are applied. The view is captured before the change and restored
        // last.
        const ViewState view = CaptureViewState(*main->Memo1);
        main->ApplyDisplayProfile();
        main->ApplyAlphaBlend();
        RestoreViewState(*main->Memo1, view);
    }
    SetHintPause(kHintPause);
    // Holds until the next FormShow has filled the lists, so a tick set from code in between
    // starts no registry work.
    suppressEvents = true;
}

void TformOptions::btnCancelClick()
{
    reject();
}

// ------------------------------------------------------------- validation

bool TformOptions::validateOptions()
{
    // Runs before btnOKClick has stored anything; false keeps the dialog open. One fault is
    // reported at a time. The four edits checked here are all on the Misc page, so that page is
    // brought to the front after the message and the edit at fault gets the focus.
    const OptionsInputFault fault = CheckOptionsInput(maxWidthEdit->text(), minWidthEdit->text(),
                                                      paddingEdit->text(), tabSizeEdit->text());
    QString text;
    QLineEdit *culprit = nullptr;
    switch (fault) {
    case OptionsInputFault::None: break;
    case OptionsInputFault::MaxBlank:
        text = MessageText(Msg::string_autoMax);
        culprit = maxWidthEdit;
        break;
    case OptionsInputFault::MinBlank:
        text = MessageText(Msg::string_autoMin);
        culprit = minWidthEdit;
        break;
    case OptionsInputFault::PaddingBlank:
        text = MessageText(Msg::string_autoPad);
        culprit = paddingEdit;
        break;
    // This fault does not tell which edit is meant, so no culprit is set and only the page is
    // shown.
    case OptionsInputFault::NotInteger: text = MessageText(Msg::string_autoInt); break;
    case OptionsInputFault::MaxBelowMin:
        text = MessageText(Msg::string_autoMismatch);
        culprit = maxWidthEdit;
        break;
    case OptionsInputFault::TabSize:
        text = MessageText(Msg::string_tabValidate);
        culprit = tabSizeEdit;
        break;
    case OptionsInputFault::TabSizeTooLarge:
        text = tr("Tab size must be a number from %1 to %2. Default is 8.")
                   .arg(kTabSizeMin)
                   .arg(kTabSizeMax);
        culprit = tabSizeEdit;
        break;
    }
    if (fault != OptionsInputFault::None) {
        WarningBox(text, MessageButtons::Ok);
        PageControl->setCurrentWidget(TabMisc);
        if (culprit)
            culprit->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The new amount is judged against the stored one, which is why this must be asked before
    // btnOKClick stores it. Any answer but Yes counts as no and leaves the dialog open.
    if (AlphaNeedsConfirmation(alphaBlendTrackBar->value(),
                               mainForm()->SettingAsInt(mainForm()->settings().alphaBlendAmount))
        && WarningBox(MessageText(Msg::string_alphaWarning), MessageButtons::YesNo) != platform::IDYES)
        return false;
    return true;
}

// ---------------------------------------------------------------------- OK

void TformOptions::btnOKClick()
{
    // Works in stages: checks and questions, then the values, then the move between registry and
    // INI file, then the ban on registry writes, and last accept, which closes through FormClose.
    // Each return on the way leaves the dialog open.
    TformMain *main = mainForm();
    if (!main || !validateOptions())
        return;
    SettingsCatalogue &s = main->settings();
    SettingsStore &store = *main->store;

    // Allowed again at once, so that the registry writes below may happen.
    if (!noRegistryWriteCheckbox->isChecked())
        SetSetting(s.noRegistryWrite, kSettingOff);

    // Yes stands as the answer when there is nothing to ask. After No the other settings are still
    // stored, but the last step then leaves noRegistryWrite as it is.
    int answer = platform::IDYES;
    if (noRegistryWriteCheckbox->isChecked() && !SettingIsOn(s.noRegistryWrite)) {
        answer = WarningBox(MessageText(Msg::string_noRegistryWriteWarning),
                            MessageButtons::YesNoCancel);
        if (answer == platform::IDCANCEL)
            return;
    }

    // The INI file is tried before the settings are entrusted to it, and once more after
    // ClearIniReadOnly. If it still cannot be written, Yes falls back to the registry, where the
    // radio handler also clears the box for the registry ban; No goes on with the INI choice, and
    // Cancel returns to the dialog.
    if (saveSettingsIniRadio->isChecked() && !store.IniWriteTest()) {
        store.ClearIniReadOnly();
        if (!store.IniWriteTest()) {
            const int offer = ErrorBox(MessageText(Msg::string_iniWriteFail),
                                       MessageButtons::YesNoCancel);
            if (offer == platform::IDCANCEL)
                return;
            if (offer == platform::IDYES) {
                saveSettingsRegRadio->setChecked(true);
                saveSettingsRegRadioClick();
            }
        }
    }

    // The stored number is written, not the shown color, so a shape the user did not touch gives
    // back exactly the value that was read.
    SetSetting(s.textColor, QString::number(shapeTextNfo->storedColor()));
    SetSetting(s.bgColor, QString::number(shapeBackgroundNfo->storedColor()));
    SetSetting(s.textColorTxt, QString::number(shapeTextTxt->storedColor()));
    SetSetting(s.bgColorTxt, QString::number(shapeBackgroundTxt->storedColor()));

    SetSetting(s.fontSelection, FontSelectionWordAt(radioFontSettings->itemIndex()));
    // These two get no argument from the dialog, so the new font selection has to be stored before
    // they are called.
    main->SyncFontSelectionMenu();
    main->PrepareSaveDialog();

    SetSetting(s.asciiFontName, nfoPreferences.name);
    SetSetting(s.asciiFontSize, QString::number(nfoPreferences.size));
    SetSetting(s.asciiFontHeight, QString::number(nfoPreferences.height));
    SetSetting(s.asciiFontCharset, QString::number(nfoPreferences.charset));
    SetSetting(s.asciiFontStyle, FontStyleWordOf(nfoPreferences.bold, nfoPreferences.italic));
    SetSetting(s.ansiFontName, txtPreferences.name);
    SetSetting(s.ansiFontSize, QString::number(txtPreferences.size));
    SetSetting(s.ansiFontHeight, QString::number(txtPreferences.height));
    SetSetting(s.ansiFontCharset, QString::number(txtPreferences.charset));
    SetSetting(s.ansiFontStyle, FontStyleWordOf(txtPreferences.bold, txtPreferences.italic));

    SetSetting(s.urlFollow, FollowWordAt(radioURL->itemIndex()));
    SetSetting(s.emailFollow, FollowWordAt(radioEmail->itemIndex()));

    SetSetting(s.recentFileCount, QString::number(RecentCountIndex(RecentFilesComboBox->currentIndex())));
    SetSetting(s.recentFileFullPath, FlagText(fullPathCheckbox->isChecked()));
    // Rebuilt once, when the length of the list and the choice of full paths are both stored.
    main->RebuildRecentMenu();

    SetSetting(s.tabSize, tabSizeEdit->text());
    SetSetting(s.noCustomTabOnNfo, FlagText(noCustomTabsOnNfoCheckbox->isChecked()));
    SetSetting(s.askToSave, FlagText(saveCheckbox->isChecked()));
    SetSetting(s.escExits, FlagText(escCheckbox->isChecked()));
    SetSetting(s.copyOnSelect, FlagText(copyOnSelect->isChecked()));
    SetSetting(s.saveWindowPos, FlagText(saveWindowPos->isChecked()));
    SetSetting(s.alphaBlend, FlagText(alphaBlendCheckbox->isChecked()));
    SetSetting(s.alphaBlendAmount, QString::number(alphaBlendTrackBar->value()));
    SetSetting(s.forceUSCodePage, FlagText(forceUsEncoding->isChecked()));
    // What is stored is a position in the main window's encodingEntries, so that order must stay
    // the same for old settings to keep their meaning. An empty list gives -1, which FormShow
    // raises to 0 when it reads it.
    SetSetting(s.defaultSaveEncoding, QString::number(saveDefaultEncodingComboBox->currentIndex()));
    main->SyncSaveEncoding();

    SetSetting(s.autoWidthMax, maxWidthEdit->text());
    SetSetting(s.autoWidthMin, minWidthEdit->text());
    SetSetting(s.autoWidthPadding, paddingEdit->text());

    // The box has already done its work on the system in shellNewTxtClick. The setting is kept for
    // the next start, when RunInitialSetup hands it to the shell setup.
    SetSetting(s.shellNewTxtFile, FlagText(shellNewTxt->isChecked()));

    // Has to come before the ban on registry writes is stored at the end: the language override
    // lives in the registry whichever store is chosen, and WriteLanguageOverride returns false
    // while writes are denied.
    languageSteps();

    const bool toIni = saveSettingsIniRadio->isChecked();
    // The values above went into the store used so far, and the switch then moves them together.
    // It is called only when the chosen store differs from the one in use; with equal ones the
    // test ends before the call.
    if (toIni != store.useIniFile && !store.SwitchSettingsStore()) {
        // The store rolled back: every setting is still where it was.
        ErrorBox(toIni ? tr("The settings could not be moved to the INI file. They stay in the "
                            "registry.")
                       : tr("The settings could not be moved to the registry. They stay in the "
                            "INI file."),
                 MessageButtons::Ok);
    }

    // The box belongs to the INI file: after a switch that did not happen the
    // registry is still the store, and denying its writes would store nothing.
    if (answer == platform::IDYES)
        SetSetting(s.noRegistryWrite,
                   FlagText(noRegistryWriteCheckbox->isChecked() && store.useIniFile));

    accept();
}

// ------------------------------------------------------------- fonts, look

void TformOptions::previewDisplayProfile()
{
    // Shows the dialog's unconfirmed fonts and colors on the main window's text without storing
    // anything; FormClose puts the stored look back. A negative index means no radio button is
    // chosen, so there is no profile to show.
    TformMain *main = mainForm();
    const int index = radioFontSettings->itemIndex();
    if (!main || index < 0)
        return;
    const FileKind kind = FileKindOf(main->currentFile, main->settings().associationString.value);
    // Index 0 is NFO and index 1 text, whatever the file. The two choices by extension differ only
    // for a file of neither known kind: index 2 treats it as NFO, index 3 as text.
    const bool nfo = index == 0 || (index == 2 && kind != FileKindText)
        || (index == 3 && kind == FileKindNfo);
    const FontPreferences &prefs = nfo ? nfoPreferences : txtPreferences;
    const ViewState view = CaptureViewState(*main->Memo1);
    main->ApplyEditorFont(prefs.name, prefs.size, prefs.height, prefs.bold, prefs.italic,
                          profileCharset(prefs.charset, nfo));
    main->Memo1->setBackgroundColor((nfo ? shapeBackgroundNfo : shapeBackgroundTxt)->color());
    main->Memo1->setTextColor((nfo ? shapeTextNfo : shapeTextTxt)->color());
    RestoreViewState(*main->Memo1, view);
}

void TformOptions::radioFontSettingsClick()
{
    previewDisplayProfile();
}

void TformOptions::changeFont(bool nfo)
{
    // The picker works on a copy, so cancelling it leaves the preferences and the font for the
    // next opening unchanged.
    QFont font = nfo ? NfoFontDialog : TxtFontDialog;
    if (!platform::pickerDialogs().chooseFont(this, font))
        return;
    FontPreferences &prefs = nfo ? nfoPreferences : txtPreferences;
    // The resolution is the one showFontPreferences used to make the dialog font, so the way back
    // uses the same scale. The preview comes last because it reads the new preferences.
    prefs = PreferencesFromDialogFont(font, prefs, mainForm()->logicalDpiY());
    showFontPreferences(nfo);
    previewDisplayProfile();
}

void TformOptions::btnChangeNfoFontClick()
{
    changeFont(true);
}

void TformOptions::btnChangeTextFontClick()
{
    changeFont(false);
}

// Puts the built-in font into the dialog's preferences only: the stored font stays until OK, and
// the colors of the profile are not reset.
void TformOptions::useDefaultFont(bool nfo)
{
    TformMain *main = mainForm();
    SettingsCatalogue &s = main->settings();
    FontPreferences &prefs = nfo ? nfoPreferences : txtPreferences;
    const QString style = (nfo ? s.asciiFontStyle : s.ansiFontStyle).defaultValue;
    prefs.name = (nfo ? s.asciiFontName : s.ansiFontName).defaultValue;
    // This form of SettingAsInt reads a text, which is needed here because the default and not the
    // setting's present value is wanted.
    prefs.size = SettingsStore::SettingAsInt((nfo ? s.asciiFontSize : s.ansiFontSize).defaultValue);
    prefs.height =
        SettingsStore::SettingAsInt((nfo ? s.asciiFontHeight : s.ansiFontHeight).defaultValue);
    prefs.charset = quint8(profileCharset(
        SettingsStore::SettingAsInt((nfo ? s.asciiFontCharset : s.ansiFontCharset).defaultValue),
        nfo));
    prefs.bold = StyleWordIsBold(style);
    prefs.italic = StyleWordIsItalic(style);
    showFontPreferences(nfo);
    previewDisplayProfile();
}

void TformOptions::btnDefaultNfoClick()
{
    useDefaultFont(true);
}

void TformOptions::btnDefaultTxtClick()
{
    useDefaultFont(false);
}

void TformOptions::changeShapeColor(TColorShape *shape)
{
    QColor color = shape->color();
    if (!platform::pickerDialogs().chooseColor(this, color))
        return;
    // A QColor made from three parts is fully opaque, which drops any transparency the picker
    // returned. The stored number and the displayed color are both taken from it and therefore
    // agree.
    const QColor opaque = QColor(color.red(), color.green(), color.blue());
    shape->setStoredColor(ColorToSetting(opaque), opaque);
    previewDisplayProfile();
}

void TformOptions::shapeTextNfoMouseDown()
{
    changeShapeColor(shapeTextNfo);
}

void TformOptions::shapeBackgroundNfoMouseDown()
{
    changeShapeColor(shapeBackgroundNfo);
}

void TformOptions::shapeTextTxtMouseDown()
{
    changeShapeColor(shapeTextTxt);
}

void TformOptions::shapeBackgroundTxtMouseDown()
{
    changeShapeColor(shapeBackgroundTxt);
}

// ----------------------------------------------------------------- Misc

void TformOptions::ClearRecentListButtonClick()
{
    // Takes effect at once, and Cancel does not bring the list back. All slots are emptied, not
    // just as many as the menu is set to show, so raising the number later reveals no old names.
    TformMain *main = mainForm();
    SettingsCatalogue &s = main->settings();
    for (int i = 0; i < kRecentFileSlots; ++i)
        SetSetting(s.recentFile(i), QString());
    main->RebuildRecentMenu();
}

void TformOptions::alphaBlendCheckboxClick()
{
    const bool on = alphaBlendCheckbox->isChecked();
    alphaBlendTrackBar->setEnabled(on);
    // A preview only: with the slider at 64 the window gets an opacity of about 0.25, and without
    // the tick it is opaque. FormClose applies the stored values afterwards.
    mainForm()->setWindowOpacity(on ? alphaBlendTrackBar->value() / 255.0 : 1.0);
}

void TformOptions::alphaBlendTrackBarChange()
{
    // Without translucency the position has nothing to show yet.
    if (alphaBlendCheckbox->isChecked())
        mainForm()->setWindowOpacity(alphaBlendTrackBar->value() / 255.0);
}

void TformOptions::saveSettingsRegRadioClick()
{
    // Disabling alone would keep an old tick, and btnOKClick reads the tick whether or not the box
    // is enabled. So the box is cleared as well.
    noRegistryWriteCheckbox->setEnabled(false);
    noRegistryWriteCheckbox->setChecked(false);
}

void TformOptions::saveSettingsIniRadioClick()
{
    // The tick itself is left alone: FormShow sets it after this call, and a user coming from the
    // registry choice finds the box empty.
    noRegistryWriteCheckbox->setEnabled(true);
}

// --------------------------------------------------------- file-type list

QTreeWidgetItem *TformOptions::extensionRow(const QString &extension) const
{
    // The comparison is exact, so callers pass the lower-case form in which PutExtensionRow lists
    // an extension. Null means it is not listed.
    for (int i = 0; i < extListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = extListView->topLevelItem(i);
        if (item->text(0) == extension)
            return item;
    }
    return nullptr;
}

void TformOptions::ParseAssociationString()
{
    TformMain *main = mainForm();
    // The second column comes from the stored text, the ticks from what the shell reports now.
    // Repeated extensions share one row and the last flag wins: "txt,1;txt,0;" gives a single
    // "txt" row marked as not NFO.
    const QList<AssociationEntry> entries =
        ParseAssociationEntries(main->settings().associationString.value);
    const bool held = suppressEvents;
    suppressEvents = true;
    extListView->clear();
    for (const AssociationEntry &entry : entries) {
        const QString extension = AsciiLower(entry.extension);
        PutExtensionRow(extension, entry.nfo,
                        !extension.isEmpty() && IsExtensionAssociated(extension, main->programPath));
    }
    suppressEvents = held;
    // The refilled list has no selection, so Edit is switched off to match.
    extListViewSelectItem();
}

// Adds a row, or changes just the flag of one that is listed already. The checked argument counts
// for new rows only, which is why btnEditExtClick can pass false without removing a tick. An empty
// extension is ignored.
void TformOptions::PutExtensionRow(const QString &extension, bool nfo, bool checked)
{
    if (extension.isEmpty())
        return;
    const bool held = suppressEvents;
    suppressEvents = true;
    const QString lowered = AsciiLower(extension);
    const QString flag = MessageText(nfo ? Msg::string_yes : Msg::string_no);
    if (QTreeWidgetItem *row = extensionRow(lowered)) {
        row->setText(1, flag);
    } else {
        auto *item = new QTreeWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                       | Qt::ItemNeverHasChildren);
        item->setText(0, lowered);
        item->setText(1, flag);
        // The known state and the tick are made equal before the row joins the list, so
        // itemChanged finds no user's click in it.
        item->setData(0, kKnownCheckRole, checked);
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        extListView->addTopLevelItem(item);
    }
    suppressEvents = held;
}

// The way back from the rows to the stored text, written at once and not on OK. The flag is read
// from the translated word, so it must be compared with the same message PutExtensionRow wrote.
// Any other word counts as NFO, as any flag but "0" does for the parser.
void TformOptions::BuildAssociationString()
{
    const QString no = MessageText(Msg::string_no);
    QList<AssociationEntry> entries;
    for (int i = 0; i < extListView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = extListView->topLevelItem(i);
        entries.append({item->text(0), item->text(1) != no});
    }
    SetSetting(mainForm()->settings().associationString, BuildAssociationText(entries));
}

void TformOptions::showRegistryError()
{
    ErrorBox(RegistryWriteErrorText(), MessageButtons::Ok);
}

// Dissociation that reports what the user needs to hear: an extension the
// shell has no key for had nothing to undo, which is no failure.
bool TformOptions::dissociate(const QString &extension)
{
    // A failed call still counts as done when "\.foo" does not exist for the extension "foo".
    // While registry writes are denied the failure is reported whether or not there is such a key.
    if (UnassociateExtension(extension))
        return true;
    return !RegistryWritesDenied()
        && !RegKeyExists(QStringLiteral("\\.") + extension, RegRoot::ClassesRoot);
}

// The row's tick shows the real state after every change the user made.
void TformOptions::readBackRow(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // suppressEvents is essential here. setData raises itemChanged while the tick still shows the
    // old state, and the handler in buildShellPage takes that difference for a click; the flag
    // stops it before the registry is touched. After setCheckState both values agree again.
    const bool held = suppressEvents;
    suppressEvents = true;
    const bool associated = IsExtensionAssociated(item->text(0), mainForm()->programPath);
    item->setData(0, kKnownCheckRole, associated);
    item->setCheckState(0, associated ? Qt::Checked : Qt::Unchecked);
    suppressEvents = held;
}

void TformOptions::RemoveExtensionRow(const QString &extension)
{
    // The row is removed even when this fails; the user has then seen the error, and the caller
    // stores the list without the extension.
    if (!dissociate(extension))
        showRegistryError();
    // Deleting an item also takes it out of the list, and deleting the null of an unlisted
    // extension does nothing.
    delete extensionRow(extension);
    // The list would select the next row by itself; Edit must not then
    // point at a row the user never chose.
    extListView->clearSelection();
    extListViewSelectItem();
}

int TformOptions::ShowExtensionDialog(const QString &text, bool nfo, bool editable,
                                      bool deleteVisible)
{
    // One dialog serves both uses: Add passes an empty text that can be edited and hides Delete,
    // Edit passes a fixed extension and shows it. Without a dialog the result is Cancel, so a
    // caller that got Ok may use extensionDialog() without a test. The controls keep their values
    // after exec for the caller to read.
    TformAddExtension *dialog = extensionDialog();
    if (!dialog)
        return TformAddExtension::ResultCancel;
    dialog->extensionTextBox->setText(text);
    dialog->extensionTextBox->setEnabled(editable);
    dialog->useAsciiCheckbox->setChecked(nfo);
    dialog->btnDelete->setVisible(deleteVisible);
    return dialog->exec();
}

void TformOptions::btnAddExtClick()
{
    // An added extension goes into the list, the stored text and the shell at once, without
    // waiting for OK.
    if (ShowExtensionDialog(QString(), false, true, false) != TformAddExtension::ResultOk)
        return;
    TformAddExtension *dialog = extensionDialog();
    const QString typed = dialog->extensionTextBox->text();
    if (typed.isEmpty())
        return;
    // Typed as "*.NFO" it becomes "nfo". Input made up of separators alone, such as "*.", is
    // cleaned to nothing and dropped without a message.
    const QString extension = AsciiLower(CleanTypedExtension(typed));
    if (extension.isEmpty())
        return;
    // Refused before anything is listed or written.
    const QString refusal = ExtensionRefusalText(extension);
    if (!refusal.isEmpty()) {
        ErrorBox(refusal, MessageButtons::Ok);
        return;
    }
    // The row comes first because BuildAssociationString reads the list. It gets its tick in
    // advance, and readBackRow then corrects it if the shell did not take the association. For an
    // extension already listed, only the flag and the association change.
    PutExtensionRow(extension, dialog->useAsciiCheckbox->isChecked(), true);
    BuildAssociationString();
    if (!AssociateExtension(extension, mainForm()->programPath))
        showRegistryError();
    readBackRow(extensionRow(extension));
    // The kind of the open file is decided by the stored list, so a new entry can change the font
    // its text should have.
    previewDisplayProfile();
}

void TformOptions::btnEditExtClick()
{
    const QList<QTreeWidgetItem *> selected = extListView->selectedItems();
    if (selected.isEmpty())
        return;
    // Both texts are copies: RemoveExtensionRow deletes the row they are taken from, and the
    // extension must outlast it. An empty flag counts as NFO, as a missing one does in the stored
    // text.
    const QString extension = selected.first()->text(0);
    const QString flag = selected.first()->text(1);
    const bool nfo = flag.isEmpty() || flag == MessageText(Msg::string_yes);
    const int result = ShowExtensionDialog(extension, nfo, false, true);
    // The extension itself is fixed here. Ok changes its NFO flag and leaves the association with
    // the shell alone; Delete gives up both the association and the row; any other result leaves
    // before the list is stored.
    if (result == TformAddExtension::ResultOk)
        PutExtensionRow(extension, extensionDialog()->useAsciiCheckbox->isChecked(), false);
    else if (result == TformAddExtension::ResultDelete)
        RemoveExtensionRow(extension);
    else
        return;
    BuildAssociationString();
    previewDisplayProfile();
}

void TformOptions::extListViewSelectItem()
{
    btnEditExt->setEnabled(!extListView->selectedItems().isEmpty());
}

void TformOptions::extListViewItemChecked(QTreeWidgetItem *item)
{
    if (suppressEvents || !item)
        return;
    const QString extension = item->text(0);
    const bool associating = item->checkState(0) == Qt::Checked;
    // Worked out beforehand but shown only when associating fails, where it explains more than the
    // general registry error. Removing a tick has no refusal text, so its failures use the general
    // one.
    const QString refusal = associating ? ExtensionRefusalText(extension) : QString();
    const bool ok = associating ? AssociateExtension(extension, mainForm()->programPath) : dissociate(extension);
    if (!ok && !refusal.isEmpty())
        ErrorBox(refusal, MessageButtons::Ok);
    else if (!ok)
        showRegistryError();
    // Read back after success and failure alike: if associating failed, the tick the user has just
    // set disappears again.
    readBackRow(item);
}

// ------------------------------------------------------ shell and language

void TformOptions::checkAllClick()
{
    if (suppressEvents)
        return;
    // The click has already turned the box, so its state is what the user wants and not what the
    // system has.
    const bool ok =
        checkAll->isChecked() ? AddEditWithVerb(mainForm()->programPath) : RemoveEditWithVerb();
    if (!ok)
        showRegistryError();
    // Both boxes are read from the system again, so a change that failed is seen as the tick
    // jumping back.
    fillShellBoxes();
}

void TformOptions::shellNewTxtClick()
{
    // Follows the pattern of checkAllClick. The system's entry changes here at once, while the
    // matching setting is stored on OK.
    if (suppressEvents)
        return;
    const QString txt = QStringLiteral("txt");
    const bool ok = shellNewTxt->isChecked() ? AddShellNewEntry(txt) : RemoveShellNewEntry(txt);
    if (!ok)
        showRegistryError();
    fillShellBoxes();
}

void TformOptions::localizeUserSelectClick()
{
    // Selects the first row so that a language is chosen as soon as the list is enabled.
    // fillLanguagePage calls this too and then replaces the selection with the stored language.
    languagesList->setEnabled(true);
    languagesList->setShowGrid(true);
    languagesList->clearSelection();
    languagesList->selectRow(0);
}

void TformOptions::localizeAutoClick()
{
    // The list is cleared as well as disabled, so it does not go on showing a language that no
    // longer counts.
    languagesList->clearSelection();
    languagesList->setShowGrid(false);
    languagesList->setEnabled(false);
}

void TformOptions::languageSteps()
{
    // choice refers to the live setting, while old is a copy taken before it is stored again. The
    // checks below compare the two to tell whether the user chose another language.
    TformMain *main = mainForm();
    SettingsValue &choice = main->settings().languageSelect;
    const QString old = choice.value;
    const QString automatic = QLatin1String(kLanguageAuto);

    if (localizeAuto->isChecked()) {
        if (old != automatic)
            InfoBox(MessageText(Msg::string_changeLang), MessageButtons::Ok);
        SetSetting(choice, automatic);
    } else {
        // -1 remains when no row is selected, as after a stored code that the list lacks. The
        // setting is then left as it was.
        int row = -1;
        for (int i = 0; i < languagesList->rowCount(); ++i) {
            if (languagesList->item(i, 0)->isSelected()) {
                row = i;
                break;
            }
        }
        if (row >= 0) {
            const QString code = lineBreakFree(languagesList->item(row, 1)->text());
            const QString path = main->languageFilePath(code);
            // English needs no file; any other code needs one beside the program, for example
            // "orvane.DEU". The code is stored in either case, so a missing file can still be
            // added for a later start, and the error names the path where it is expected.
            if (code == QLatin1String(kBuiltInLanguage) || QFileInfo(path).isFile()) {
                if (code != old)
                    InfoBox(MessageText(Msg::string_changeLang), MessageButtons::Ok);
            } else {
                ErrorBox(MessageText(Msg::string_langFileMissing) + QLatin1Char('\n') + path
                             + QStringLiteral("\n\n") + MessageText(Msg::string_langErrTips),
                         MessageButtons::Ok);
            }
            SetSetting(choice, code);
        }
    }

    // Reads the stored choice and so has to follow SetSetting. It runs without a change too, which
    // writes the override again. The failure stays silent in one case: registry writes are denied
    // by the setting and the language was not changed, so the user asked for nothing that was
    // refused.
    if (!main->ApplyLanguageChoice()
        && (!SettingIsOn(main->settings().noRegistryWrite) || choice.value != old))
        ErrorBox(MessageText(Msg::string_errorSettingLanguage) + QStringLiteral("\n\n")
                     + RegistryWriteErrorText(),
                 MessageButtons::Ok);
}

// ------------------------------------------------------------ main window

void TformMain::Options1Click()
{
    // exec returns when done has closed the dialog. The same object is used at each call, since
    // showEvent refills its controls every time.
    FinishStart();
    if (formOptions)
        formOptions->exec();
}

void TformMain::connectOptionsCommand()
{
    // To be called once: a second call would connect the command again, and one choice of the menu
    // item would then run Options1Click twice.
    Options1->setEnabled(true);
    connect(Options1, &QAction::triggered, this, &TformMain::Options1Click);
}
