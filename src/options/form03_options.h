#pragma once
// The Options dialog: five pages over most of the settings. Each showing
// fills the controls from the settings; fonts, colours, the font selection
// and the translucency are previewed live on the main window; OK checks the
// input and stores every setting in a fixed order; every close, whichever
// way, puts the stored look back on the main window. The "Shell" page acts on
// the desktop registrations at the moment of each click.

#include "options/options_values.h"

#include <QDialog>
#include <QFont>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TColorShape;
class TRadioGroup;
class TformAddExtension;
class TformMain;
struct SettingsValue;

class TformOptions : public QDialog {
    Q_OBJECT
public:
    explicit TformOptions(QWidget *parent = nullptr);
    // The pages and buttons below exist from the first showing on (or after
    // this call).
    void ensureBuilt();
    void setVisible(bool visible) override;

    // ---- designed components ----
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QTabWidget *PageControl = nullptr;
    QWidget *TabFontsAndColors = nullptr;
    QWidget *TabMisc = nullptr;
    QWidget *TabUrlAndEmail = nullptr;
    QWidget *TabFileAssociation = nullptr;
    QWidget *TabLocalization = nullptr;

    // Fonts and colors
    QLabel *panelNfo = nullptr;
    QPushButton *btnChangeNfoFont = nullptr;
    QPushButton *btnDefaultNfo = nullptr;
    TColorShape *shapeTextNfo = nullptr;
    TColorShape *shapeBackgroundNfo = nullptr;
    QLabel *panelTxt = nullptr;
    QPushButton *btnChangeTxtFont = nullptr;
    QPushButton *btnDefaultTxt = nullptr;
    TColorShape *shapeTextTxt = nullptr;
    TColorShape *shapeBackgroundTxt = nullptr;
    TRadioGroup *radioFontSettings = nullptr;

    // Misc
    QCheckBox *escCheckbox = nullptr;
    QCheckBox *saveCheckbox = nullptr;
    QCheckBox *copyOnSelect = nullptr;
    QCheckBox *saveWindowPos = nullptr;
    QCheckBox *alphaBlendCheckbox = nullptr;
    QSlider *alphaBlendTrackBar = nullptr;
    QComboBox *RecentFilesComboBox = nullptr;
    QPushButton *ClearRecentListButton = nullptr;
    QCheckBox *fullPathCheckbox = nullptr;
    QLineEdit *maxWidthEdit = nullptr;
    QLineEdit *minWidthEdit = nullptr;
    QLineEdit *paddingEdit = nullptr;
    QLineEdit *tabSizeEdit = nullptr;
    QCheckBox *noCustomTabsOnNfoCheckbox = nullptr;
    QComboBox *saveDefaultEncodingComboBox = nullptr;
    QCheckBox *forceUsEncoding = nullptr;
    QRadioButton *saveSettingsRegRadio = nullptr;
    QRadioButton *saveSettingsIniRadio = nullptr;
    QCheckBox *noRegistryWriteCheckbox = nullptr;

    // URL and e-mail follow
    TRadioGroup *radioURL = nullptr;
    TRadioGroup *radioEmail = nullptr;

    // Shell
    QTreeWidget *extListView = nullptr;
    QPushButton *btnAddExt = nullptr;
    QPushButton *btnEditExt = nullptr;
    QCheckBox *checkAll = nullptr;
    QCheckBox *shellNewTxt = nullptr;

    // Language
    QRadioButton *localizeAuto = nullptr;
    QRadioButton *localizeUserSelect = nullptr;
    QTableWidget *languagesList = nullptr;

    // ---- state ----
    FontPreferences nfoPreferences;
    FontPreferences txtPreferences;
    // What the two font dialogs open with.
    QFont NfoFontDialog;
    QFont TxtFontDialog;
    // True outside a showing: the Shell page's handlers then touch nothing.
    bool suppressEvents = true;

    // Told of every setting the dialog hands to the store, right after the
    // store had it: lets a test see the order of the writes.
    std::function<void(const SettingsValue &setting)> settingStored;

    // ---- handlers ----
    void FormShow();
    void FormClose();
    void btnOKClick();
    void btnCancelClick();
    void radioFontSettingsClick();
    void btnChangeNfoFontClick();
    void btnChangeTextFontClick();
    void btnDefaultNfoClick();
    void btnDefaultTxtClick();
    void shapeTextNfoMouseDown();
    void shapeBackgroundNfoMouseDown();
    void shapeTextTxtMouseDown();
    void shapeBackgroundTxtMouseDown();
    void ClearRecentListButtonClick();
    void alphaBlendCheckboxClick();
    void alphaBlendTrackBarChange();
    void saveSettingsRegRadioClick();
    void saveSettingsIniRadioClick();

    // File-type list
    void ParseAssociationString();
    void PutExtensionRow(const QString &extension, bool nfo, bool checked);
    void BuildAssociationString();
    void RemoveExtensionRow(const QString &extension);
    // 1 OK, 2 Cancel (also Escape and the close box), 3 Delete.
    int ShowExtensionDialog(const QString &text, bool nfo, bool editable, bool deleteVisible);
    void btnAddExtClick();
    void btnEditExtClick();
    void extListViewSelectItem();
    void extListViewItemChecked(QTreeWidgetItem *item);
    // The row of an extension; nullptr when it is not listed.
    QTreeWidgetItem *extensionRow(const QString &extension) const;

    // Shell and language boxes
    void checkAllClick();
    void shellNewTxtClick();
    void localizeAutoClick();
    void localizeUserSelectClick();

    // ---- own operations ----
    // False, after telling the user, when OK may not go on.
    bool validateOptions();
    void previewDisplayProfile();

    // accept(), reject(), Escape and the close box all end here, so that the
    // close steps run whichever way the dialog goes.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TformMain *mainForm() const;
    TformAddExtension *extensionDialog() const;
    void SetSetting(SettingsValue &setting, const QString &text);
    void buildFontsPage();
    void buildMiscPage();
    void buildFollowPage();
    void buildShellPage();
    void buildLanguagePage();
    void fillFontPreferences(FontPreferences &target, bool nfo);
    void showFontPreferences(bool nfo);
    void changeFont(bool nfo);
    void useDefaultFont(bool nfo);
    void changeShapeColor(TColorShape *shape);
    void showShapeSetting(TColorShape *shape, const SettingsValue &setting);
    void fillShellBoxes();
    void fillLanguagePage();
    void languageSteps();
    void showRegistryError();
    bool dissociate(const QString &extension);
    void readBackRow(QTreeWidgetItem *item);
    void fitContents();
};
