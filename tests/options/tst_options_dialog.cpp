// The Options dialog on the real main window, driven offscreen from inside its
// modal loop: filling from the settings, the validation messages, the alpha
// question, OK storing every setting in its fixed order, every way of closing
// undoing the live preview, the font and colour dialogs, the store switch with
// the write-failure offer, the registry-write question and the recent list.

#include "options_test_support.h"

#include "editor/display_profiles.h"
#include "main/orvane_application.h"
#include "messages/message_boxes.h"
#include "messages/message_table.h"
#include "options/form08_extension.h"
#include "options/option_controls.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTranslator>
#include <QTreeWidget>

using DialogStep = std::function<void(TformOptions *)>;
// Lets a function travel through a test data column, which holds its values as QVariant.
Q_DECLARE_METATYPE(DialogStep)

namespace {

QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines.join(QStringLiteral("\r\n"));
}

// The keys OK stores, in its order, for a dialog left as it was filled
// (registry store, registry writes allowed, language unchanged).
const QStringList kOkOrder = {
    "noRegistryWrite", "textColor", "bgColor", "textColorTxt", "bgColorTxt", "fontSelection",
    "asciiFontName", "asciiFontSize", "asciiFontHeight", "asciiFontCharset", "asciiFontStyle",
    "ansiFontName", "ansiFontSize", "ansiFontHeight", "ansiFontCharset", "ansiFontStyle",
    "urlFollow", "emailFollow", "recentFileCount", "recentFileFullPath", "tabSize",
    "noCustomTabOnNfo", "askToSave", "escExits", "copyOnSelect", "saveWindowPos", "alphaBlend",
    "alphaBlendAmount", "forceUSCodePage", "defaultSaveEncoding", "autoWidthMax", "autoWidthMin",
    "autoWidthPadding", "shellNewTxtFile", "languageSelect", "noRegistryWrite"};

// The three ways to leave the dialog without OK. Each reaches it by a different event, so the
// undoing of the preview is checked for each.
enum class CloseWay { CancelButton, Escape, CloseBox };

} // namespace

// Stands outside the unnamed namespace because the macro specialises a Qt template, which has to
// happen at global scope.
Q_DECLARE_METATYPE(CloseWay)

class TestOptionsDialog : public OptionsTest {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and before each data row, so rows share no
    // settings, scripted answers or recorded boxes.
    void init() { startOptionsTest(); }
    // Runs after a failed test too, so the scripted dialogs do not stay installed for the next
    // one.
    void cleanup() { stopOptionsTest(); }

    void f8OpensTheDialog();
    void fillsFromDefaults();
    void fillsFromChangedStore();
    void fillLimits_data();
    void fillLimits();
    void validationMessages_data();
    void validationMessages();
    void alphaQuestion_data();
    void alphaQuestion();
    void okStoresInTheFixedOrder();
    void okStoresEverySetting_data();
    void okStoresEverySetting();
    void closingUndoesThePreview_data();
    void closingUndoesThePreview();
    void okAppliesTheStoredLook();
    void fontDialogWorksInPointsAndKeepsCharset();
    void realFontDialogOffersBuiltInFonts();
    void untouchedColourKeepsItsNumber();
    void useDefaultRestoresDesignedFont();
    void fontSelectionClickPreviews();
    void fontSelectionMarksFollowOk_data();
    void fontSelectionMarksFollowOk();
    void enterPressesNoButton();
    void storeSwitch();
    void switchToIniThenDenyRegistryWrites();
    void iniWriteFailureOffer_data();
    void iniWriteFailureOffer();
    void registryWriteQuestion_data();
    void registryWriteQuestion();
    void registryStoreNeverKeepsWritesDenied();
    void recentListCountAndClear();
    void germanCoversTheDialogs();
};

// Opens the dialog through the real shortcut, where the other tests call the command through
// runOptions. It also follows the hint pause, which differs while the dialog is up.
void TestOptionsDialog::f8OpensTheDialog()
{
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    QVERIFY(form.Options1->isEnabled());
    QCOMPARE(form.Options1->shortcut(), QKeySequence(Qt::Key_F8));
    QString title;
    int hintPause = 0;
    bool shown = false;
    // Has to be registered before the key press: the dialog runs its own event loop, and nothing
    // after the key press would run until it closes.
    WhenModalShows<TformOptions>([&](TformOptions *dialog) {
        shown = true;
        title = dialog->windowTitle();
        hintPause = HintPause();
        dialog->reject();
    });
    form.activateWindow();
    // A shortcut fires only in the active window, so activation is waited for first.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_F8);
    QTRY_VERIFY(shown);
    QCOMPARE(title, QStringLiteral("Options"));
    QCOMPARE(hintPause, kDialogHintPause);
    // The dialog's pause is global state and must be put back once it closes.
    QCOMPARE(HintPause(), kHintPause);
}

void TestOptionsDialog::fillsFromDefaults()
{
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    // A failed check in here leaves only the lambda. runOptions then rejects the dialog, and the
    // test goes on to its end marked as failed.
    runOptions(form, [&](TformOptions *d) {
        QCOMPARE(d->PageControl->count(), 5);
        QCOMPARE(d->PageControl->tabText(0), QStringLiteral("Fonts and colors"));
        QCOMPARE(d->PageControl->tabText(4), QStringLiteral("Language"));
        QCOMPARE(d->PageControl->currentWidget(), d->TabFontsAndColors);
        // Cleared once the controls are filled, so that later changes count as the user's. The
        // check after the dialog has closed expects it set again.
        QVERIFY(!d->suppressEvents);
        QCOMPARE(d->panelNfo->text(), QStringLiteral(" VIDUD OVU, 12"));
        QCOMPARE(d->panelTxt->text(), QStringLiteral(" Courier New, 10"));
        QCOMPARE(int(d->nfoPreferences.charset), 255);
        QCOMPARE(int(d->txtPreferences.charset), 1);
        // Heights are negative pixel counts: 12 points at 96 dpi are 12 * 96 / 72 = 16 pixels,
        // stored as -16.
        QCOMPARE(d->nfoPreferences.height, -16);
        QCOMPARE(d->shapeTextNfo->storedColor(), 16777215);
        QCOMPARE(d->shapeBackgroundNfo->storedColor(), 7552305);
        // The number holds red in its low byte: 7552305 is 0x733D31, so red is 0x31 = 49, green
        // 0x3D = 61 and blue 0x73 = 115.
        QCOMPARE(d->shapeBackgroundNfo->color(), QColor(49, 61, 115));
        // A negative number names a system colour. The control keeps the number itself beside the
        // colour it paints.
        QCOMPARE(d->shapeTextTxt->storedColor(), -1);
        QCOMPARE(d->radioFontSettings->itemIndex(), 3);
        QCOMPARE(d->radioURL->itemIndex(), 3);
        QCOMPARE(d->radioEmail->itemIndex(), 3);
        QCOMPARE(d->RecentFilesComboBox->currentIndex(), 6);
        // One entry for each count from 0 to 20, so an index is also the number of files.
        QCOMPARE(d->RecentFilesComboBox->count(), 21);
        QVERIFY(d->fullPathCheckbox->isChecked());
        QVERIFY(d->saveCheckbox->isChecked());
        QVERIFY(d->escCheckbox->isChecked());
        QVERIFY(!d->copyOnSelect->isChecked());
        QVERIFY(d->forceUsEncoding->isChecked());
        QVERIFY(d->saveWindowPos->isChecked());
        QVERIFY(d->saveSettingsRegRadio->isChecked());
        // The box can be used only with the INI file as store; with the registry it is disabled
        // and cleared.
        QVERIFY(!d->noRegistryWriteCheckbox->isEnabled());
        QVERIFY(!d->noRegistryWriteCheckbox->isChecked());
        QVERIFY(!d->alphaBlendCheckbox->isChecked());
        QVERIFY(!d->alphaBlendTrackBar->isEnabled());
        QCOMPARE(d->alphaBlendTrackBar->value(), 128);
        QCOMPARE(d->maxWidthEdit->text(), QStringLiteral("1200"));
        QCOMPARE(d->minWidthEdit->text(), QStringLiteral("200"));
        QCOMPARE(d->paddingEdit->text(), QStringLiteral("40"));
        QCOMPARE(d->tabSizeEdit->text(), QStringLiteral("8"));
        QVERIFY(d->noCustomTabsOnNfoCheckbox->isChecked());
        QCOMPARE(d->saveDefaultEncodingComboBox->count(), form.encodingEntries.size());
        QCOMPARE(d->saveDefaultEncodingComboBox->currentIndex(), 0);
        QVERIFY(d->localizeAuto->isChecked());
        QCOMPARE(d->maxWidthEdit->alignment() & Qt::AlignRight, Qt::AlignRight);
        QVERIFY(d->width() >= 438 && d->height() >= 457);
    });
    QVERIFY(forms.options->suppressEvents);
}

// The settings change after CreateForms has made the dialog, so this also shows that the controls
// are filled at each opening and not when the dialog is created.
void TestOptionsDialog::fillsFromChangedStore()
{
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    SettingsCatalogue &s = form.settings();
    // Red is the low byte, so 255 is pure red.
    form.SetSetting(s.textColor, QStringLiteral("255"));
    form.SetSetting(s.bgColorTxt, QStringLiteral("-5"));
    form.SetSetting(s.asciiFontName, QStringLiteral("ASCII EGA"));
    form.SetSetting(s.asciiFontSize, QStringLiteral("9"));
    form.SetSetting(s.asciiFontStyle, QStringLiteral("boldItalic"));
    form.SetSetting(s.asciiFontCharset, QStringLiteral("2"));
    form.SetSetting(s.ansiFontStyle, QStringLiteral("italic"));
    form.SetSetting(s.fontSelection, QStringLiteral("alwaysAnsi"));
    form.SetSetting(s.urlFollow, QStringLiteral("click"));
    form.SetSetting(s.emailFollow, QStringLiteral("doubleClick"));
    // Above the highest entry, so the combo box is expected at its last index, 20.
    form.SetSetting(s.recentFileCount, QStringLiteral("35"));
    form.SetSetting(s.recentFileFullPath, QStringLiteral("0"));
    // Not a value the program writes: it shows that a word other than "1" counts as off, even one
    // that reads as true.
    form.SetSetting(s.escExits, QStringLiteral("true"));
    form.SetSetting(s.copyOnSelect, QStringLiteral("1"));
    form.SetSetting(s.alphaBlend, QStringLiteral("1"));
    form.SetSetting(s.alphaBlendAmount, QStringLiteral("77"));
    // The leading zero must survive, since the edit field shows the stored text and not a number
    // formatted anew.
    form.SetSetting(s.autoWidthMax, QStringLiteral("0900"));
    form.SetSetting(s.tabSize, QStringLiteral("4"));
    form.SetSetting(s.noCustomTabOnNfo, QStringLiteral("0"));
    form.SetSetting(s.defaultSaveEncoding, QStringLiteral("2"));
    form.SetSetting(s.languageSelect, QStringLiteral("DEU"));
    runOptions(form, [&](TformOptions *d) {
        QCOMPARE(d->shapeTextNfo->color(), QColor(255, 0, 0));
        QCOMPARE(d->shapeBackgroundTxt->storedColor(), -5);
        QCOMPARE(d->panelNfo->text(), QStringLiteral(" ASCII EGA, 9, bold, italic"));
        QCOMPARE(int(d->nfoPreferences.charset), 2);
        QCOMPARE(d->panelTxt->text(), QStringLiteral(" Courier New, 10, italic"));
        QCOMPARE(d->radioFontSettings->itemIndex(), 1);
        QCOMPARE(d->radioURL->itemIndex(), 1);
        QCOMPARE(d->radioEmail->itemIndex(), 2);
        QCOMPARE(d->RecentFilesComboBox->currentIndex(), 20);
        QVERIFY(!d->fullPathCheckbox->isChecked());
        QVERIFY(!d->escCheckbox->isChecked()); // only "1" is on
        QVERIFY(d->copyOnSelect->isChecked());
        QVERIFY(d->alphaBlendCheckbox->isChecked());
        QVERIFY(d->alphaBlendTrackBar->isEnabled());
        QCOMPARE(d->alphaBlendTrackBar->value(), 77);
        QCOMPARE(d->maxWidthEdit->text(), QStringLiteral("0900"));
        QCOMPARE(d->tabSizeEdit->text(), QStringLiteral("4"));
        QVERIFY(!d->noCustomTabsOnNfoCheckbox->isChecked());
        QCOMPARE(d->saveDefaultEncodingComboBox->currentIndex(), 2);
        QVERIFY(d->localizeUserSelect->isChecked());
    });
}

// Stored values outside the range of their control. Numbers are held to the nearest end, text that
// is no number counts as 0, and unknown words fall back to a fixed item.
void TestOptionsDialog::fillLimits_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("index");
    QTest::newRow("recent 35") << "recentFileCount" << "35" << "RecentFilesComboBox" << 20;
    QTest::newRow("recent -3") << "recentFileCount" << "-3" << "RecentFilesComboBox" << 0;
    // The whole text has to be a number: "6x" gives 0, not 6.
    QTest::newRow("recent no number") << "recentFileCount" << "6x" << "RecentFilesComboBox" << 0;
    QTest::newRow("encoding 9") << "defaultSaveEncoding" << "9" << "saveDefaultEncodingComboBox" << 4;
    QTest::newRow("encoding -1") << "defaultSaveEncoding" << "-1" << "saveDefaultEncodingComboBox" << 0;
    // Words are compared with their case. "AlwaysAscii" is not "alwaysAscii", so the choice falls
    // to item 2 instead of item 0.
    QTest::newRow("unknown font selection") << "fontSelection" << "AlwaysAscii" << "radioFontSettings" << 2;
    QTest::newRow("unknown url word") << "urlFollow" << "CtrlClick" << "radioURL" << 0;
    QTest::newRow("unknown mail word") << "emailFollow" << "" << "radioEmail" << 0;
}

void TestOptionsDialog::fillLimits()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, control);
    QFETCH(int, index);
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    // The row names the setting by its key, and slotOfKey turns that into the position in the
    // catalogue.
    form.SetSetting(form.settings().slot(SettingsCatalogue::slotOfKey(key)), value);
    // Neither a valid index nor -1, which means nothing is selected, so a control that is not
    // found fails the comparison.
    int seen = -2;
    runOptions(form, [&](TformOptions *d) {
        // A name that is no combo box is looked for as a group box and cast without a check, so
        // each group named in the data has to be a TRadioGroup.
        if (auto *combo = d->findChild<QComboBox *>(control))
            seen = combo->currentIndex();
        else if (auto *group = d->findChild<QGroupBox *>(control))
            seen = static_cast<TRadioGroup *>(group)->itemIndex();
    });
    QCOMPARE(seen, index);
}

// One row for each message and for the values on both sides of a limit. A row breaks at most one
// rule, so the message expected does not depend on the order of the checks.
void TestOptionsDialog::validationMessages_data()
{
    QTest::addColumn<QString>("maxWidth");
    QTest::addColumn<QString>("minWidth");
    QTest::addColumn<QString>("padding");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("message"); // empty: OK goes through
    QTest::newRow("max blank") << "" << "200" << "40" << "8" << MessageText(Msg::string_autoMax);
    QTest::newRow("min blank") << "1200" << "" << "40" << "8" << MessageText(Msg::string_autoMin);
    QTest::newRow("padding blank") << "1200" << "200" << "" << "8" << MessageText(Msg::string_autoPad);
    // 99999999999 has digits only but does not fit a 32-bit int, so the conversion fails.
    QTest::newRow("no int") << "99999999999" << "200" << "40" << "8" << MessageText(Msg::string_autoInt);
    // The maximum may equal the minimum but not lie below it: 199 against 200 is refused, while
    // 300 against 300 in the next row passes.
    QTest::newRow("max 199 min 200") << "199" << "200" << "40" << "8" << MessageText(Msg::string_autoMismatch);
    QTest::newRow("max equals min") << "300" << "300" << "0" << "8" << QString();
    QTest::newRow("tab 0") << "1200" << "200" << "40" << "0" << MessageText(Msg::string_tabValidate);
    QTest::newRow("tab empty") << "1200" << "200" << "40" << "" << MessageText(Msg::string_tabValidate);
    // The wording is written out here, unlike in the other rows, which pins down the limits the
    // user reads.
    QTest::newRow("tab 65") << "1200" << "200" << "40" << "65"
                            << "Tab size must be a number from 1 to 64. Default is 8.";
    QTest::newRow("tab 64") << "1200" << "200" << "40" << "64" << QString();
}

void TestOptionsDialog::validationMessages()
{
    QFETCH(QString, maxWidth);
    QFETCH(QString, minWidth);
    QFETCH(QString, padding);
    QFETCH(QString, tab);
    QFETCH(QString, message);
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    bool onMisc = false;
    const bool stillOpen = runOptions(form, [&](TformOptions *d) {
        // Starting on the first page makes the check of the current page meaningful: the dialog
        // has to turn to the page with the faulty field by itself.
        d->PageControl->setCurrentIndex(0);
        // A valid change next to the tested fields. Whether it reaches the store tells if OK
        // stored anything.
        d->escCheckbox->setChecked(false);
        d->maxWidthEdit->setText(maxWidth);
        d->minWidthEdit->setText(minWidth);
        d->paddingEdit->setText(padding);
        d->tabSizeEdit->setText(tab);
        d->btnOK->click();
        // Read inside the modal loop, because runOptions rejects a dialog that is still open as
        // soon as this lambda ends.
        onMisc = d->isVisible() && d->PageControl->currentWidget() == d->TabMisc;
    });
    if (message.isEmpty()) {
        QVERIFY(!stillOpen);
        QVERIFY(boxes->shown.isEmpty());
        QCOMPARE(form.settings().tabSize.value, tab);
        QCOMPARE(stored(form, QStringLiteral("escExits")), QStringLiteral("0"));
        return;
    }
    QVERIFY(stillOpen);
    QVERIFY(onMisc);
    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(boxes->shown.at(0).text, message);
    QCOMPARE(boxes->shown.at(0).icon, platform::MessageIcon::Warning);
    QCOMPARE(boxes->shown.at(0).buttons, platform::MessageButtons::Ok);
    // Nothing was stored: the values stay as they were.
    QCOMPARE(form.settings().escExits.value, QStringLiteral("1"));
    QCOMPARE(form.settings().tabSize.value, QStringLiteral("8"));
    QCOMPARE(form.settings().autoWidthMax.value, QStringLiteral("1200"));
    // Still missing, not just unchanged: a refused OK must not write the default either.
    QCOMPARE(stored(form, QStringLiteral("escExits")), QStringLiteral("<none>"));
}

// The question comes when the new position is below 10 and the stored amount is not already that
// low. So 9 after 128 asks, while 9 after 5 and 10 after 128 do not.
void TestOptionsDialog::alphaQuestion_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("storedAmount");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closes");
    QTest::newRow("9 with 128, yes") << 9 << "128" << int(platform::IDYES) << true << true;
    QTest::newRow("9 with 128, no") << 9 << "128" << int(platform::IDNO) << true << false;
    QTest::newRow("9 with 5") << 9 << "5" << int(platform::IDNO) << false << true;
    QTest::newRow("10 with 128") << 10 << "128" << int(platform::IDNO) << false << true;
    QTest::newRow("0 with 11, no") << 0 << "11" << int(platform::IDNO) << true << false;
}

void TestOptionsDialog::alphaQuestion()
{
    QFETCH(int, position);
    QFETCH(QString, storedAmount);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closes);
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    form.SetSetting(form.settings().alphaBlendAmount, storedAmount);
    // Queued for each row. Where no question is expected the answer simply stays unused, and the
    // count of shown boxes proves that nothing took it.
    boxes->answers.enqueue(answer);
    int page = -1;
    const bool stillOpen = runOptions(form, [&](TformOptions *d) {
        // The check box plays no part in the question.
        d->alphaBlendTrackBar->setValue(position);
        d->btnOK->click();
        page = d->PageControl->currentIndex();
    });
    QCOMPARE(!stillOpen, closes);
    QCOMPARE(boxes->shown.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(boxes->shown.at(0).text, MessageText(Msg::string_alphaWarning));
        QCOMPARE(boxes->shown.at(0).icon, platform::MessageIcon::Warning);
        QCOMPARE(boxes->shown.at(0).buttons, platform::MessageButtons::YesNo);
    }
    if (!closes)
        QCOMPARE(page, 0); // No keeps the dialog where it was
    // After No the setting keeps its old amount although the track bar stands at the new position:
    // the question is settled before anything is stored.
    QCOMPARE(form.settings().alphaBlendAmount.value,
             closes ? QString::number(position) : storedAmount);
}

void TestOptionsDialog::okStoresInTheFixedOrder()
{
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    QStringList order;
    // Called for each setting OK stores, which records the order and any repetition that the final
    // values could not show.
    forms.options->settingStored = [&](const SettingsValue &setting) { order << setting.keyName; };
    runOptions(form, [&](TformOptions *d) { d->btnOK->click(); });
    // The hook refers to the local list, so it is taken off before that list goes out of scope.
    forms.options->settingStored = nullptr;
    // Compares length and order at once. noRegistryWrite is both first and last in the list, so a
    // single write of it would fail here.
    QCOMPARE(order, kOkOrder);
    // Once OK has stored them, the charsets are explicit numbers.
    QCOMPARE(stored(form, QStringLiteral("asciiFontCharset")), QStringLiteral("255"));
    QCOMPARE(stored(form, QStringLiteral("ansiFontCharset")), QStringLiteral("1"));
}

// Each row makes one change from the defaults and names the key and text expected after OK. The
// other controls stay as filled, so no validation message or question may get in the way.
void TestOptionsDialog::okStoresEverySetting_data()
{
    QTest::addColumn<DialogStep>("change");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // Taking the step as a DialogStep converts each lambda to the type of the column; a bare
    // lambda type would not match it.
    auto row = [](const char *name, DialogStep step, const char *key, const char *expected) {
        QTest::newRow(name) << step << QString::fromLatin1(key) << QString::fromLatin1(expected);
    };
    row("font selection 0", [](TformOptions *d) { d->radioFontSettings->item(0)->click(); },
        "fontSelection", "alwaysAscii");
    row("font selection 2", [](TformOptions *d) { d->radioFontSettings->item(2)->click(); },
        "fontSelection", "extensionSelectDefaultAscii");
    // With no item selected OK still has to store a usable word. It is the same one an unknown
    // stored word falls back to, not the default of a fresh start.
    row("font selection none", [](TformOptions *d) { d->radioFontSettings->setItemIndex(-1); },
        "fontSelection", "extensionSelectDefaultAscii");
    row("url click", [](TformOptions *d) { d->radioURL->item(1)->click(); }, "urlFollow", "click");
    row("mail double", [](TformOptions *d) { d->radioEmail->item(2)->click(); }, "emailFollow",
        "doubleClick");
    row("mail none selected", [](TformOptions *d) { d->radioEmail->setItemIndex(-1); },
        "emailFollow", "none");
    row("recent count", [](TformOptions *d) { d->RecentFilesComboBox->setCurrentIndex(3); },
        "recentFileCount", "3");
    // An index of -1 must not reach the store as a count; it becomes 0.
    row("recent none selected", [](TformOptions *d) { d->RecentFilesComboBox->setCurrentIndex(-1); },
        "recentFileCount", "0");
    row("full path", [](TformOptions *d) { d->fullPathCheckbox->setChecked(false); },
        "recentFileFullPath", "0");
    // The text is stored as typed, with its leading zero, once it has passed as a number.
    row("tab size as typed", [](TformOptions *d) { d->tabSizeEdit->setText(QStringLiteral("04")); },
        "tabSize", "04");
    row("standard tabs on nfo", [](TformOptions *d) { d->noCustomTabsOnNfoCheckbox->setChecked(false); },
        "noCustomTabOnNfo", "0");
    row("ask to save", [](TformOptions *d) { d->saveCheckbox->setChecked(false); }, "askToSave", "0");
    row("esc exits", [](TformOptions *d) { d->escCheckbox->setChecked(false); }, "escExits", "0");
    row("copy on select", [](TformOptions *d) { d->copyOnSelect->setChecked(true); }, "copyOnSelect", "1");
    row("save window pos", [](TformOptions *d) { d->saveWindowPos->setChecked(false); }, "saveWindowPos", "0");
    row("alpha blend", [](TformOptions *d) { d->alphaBlendCheckbox->click(); }, "alphaBlend", "1");
    // Well above 9, so the question about near invisibility does not come up.
    row("alpha amount", [](TformOptions *d) { d->alphaBlendTrackBar->setValue(200); },
        "alphaBlendAmount", "200");
    row("western latin", [](TformOptions *d) { d->forceUsEncoding->setChecked(false); },
        "forceUSCodePage", "0");
    row("save encoding", [](TformOptions *d) { d->saveDefaultEncodingComboBox->setCurrentIndex(3); },
        "defaultSaveEncoding", "3");
    row("max width", [](TformOptions *d) { d->maxWidthEdit->setText(QStringLiteral("800")); },
        "autoWidthMax", "800");
    row("min width", [](TformOptions *d) { d->minWidthEdit->setText(QStringLiteral("300")); },
        "autoWidthMin", "300");
    row("padding", [](TformOptions *d) { d->paddingEdit->setText(QStringLiteral("0")); },
        "autoWidthPadding", "0");
    // Sets the dialog's copy of the font directly, without the font dialog, since only the
    // translation into a style word is tested.
    row("nfo style", [](TformOptions *d) { d->nfoPreferences.bold = true; }, "asciiFontStyle", "bold");
    row("text style", [](TformOptions *d) {
            d->txtPreferences.bold = true;
            d->txtPreferences.italic = true;
        }, "ansiFontStyle", "boldItalic");
}

void TestOptionsDialog::okStoresEverySetting()
{
    QFETCH(DialogStep, change);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    const bool stillOpen = runOptions(form, [&](TformOptions *d) {
        change(d);
        d->btnOK->click();
    });
    QVERIFY(!stillOpen);
    // On failure this prints the texts of the boxes, which tells which check or question stopped
    // OK.
    QVERIFY2(boxes->shown.isEmpty(), qPrintable(boxTexts().join('|')));
    // The value in memory and the one in the back end are checked separately, as either could be
    // updated without the other.
    QCOMPARE(form.settings().slot(SettingsCatalogue::slotOfKey(key)).value, expected);
    QCOMPARE(stored(form, key), expected);
}

void TestOptionsDialog::closingUndoesThePreview_data()
{
    QTest::addColumn<CloseWay>("way");
    QTest::newRow("Cancel") << CloseWay::CancelButton;
    QTest::newRow("Escape") << CloseWay::Escape;
    QTest::newRow("close box") << CloseWay::CloseBox;
}

void TestOptionsDialog::closingUndoesThePreview()
{
    QFETCH(CloseWay, way);
    AppForms forms = openWindow(numberedLines(400));
    TformMain &form = *forms.main;
    // The NFO font and colours show in the editor only under the NFO profile, so without this the
    // changes below would have no visible preview.
    form.ChangeFontSelection(FontSelectionWord::alwaysAscii);
    form.Memo1->lineScroll(120);
    const int firstLine = form.Memo1->firstVisibleLine();
    QVERIFY(firstLine > 0);
    const QFont storedFont = form.Memo1->font();
    const QColor storedBackground = form.Memo1->backgroundColor();
    const QColor storedText = form.Memo1->textColor();
    // Taken once openWindow has waited for the first paint. The first start writes its version
    // around then, and an earlier copy would differ for that reason.
    const QByteArray hive = [] {
        QFile f(RegistryHive::DefaultPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    QFont big(QStringLiteral("ASCII"));
    big.setPointSize(30);
    pickers->fontAnswers.enqueue(big);
    // Answers are used in the order asked, so this one is for the background and the next for the
    // text, matching the clicks below.
    pickers->colorAnswers.enqueue(QColor(1, 2, 3));
    pickers->colorAnswers.enqueue(QColor(200, 100, 50));
    QString previewFamily;
    QColor previewBackground, previewText;
    qreal previewOpacity = 1.0;
    bool closed = false;
    runOptions(form, [&](TformOptions *d) {
        d->btnChangeNfoFont->click();
        QTest::mouseClick(d->shapeBackgroundNfo, Qt::LeftButton);
        QTest::mouseClick(d->shapeTextNfo, Qt::LeftButton);
        d->alphaBlendCheckbox->click();
        d->alphaBlendTrackBar->setValue(100);
        // The preview has to be read while the dialog is open, as closing undoes it.
        previewFamily = form.Memo1->font().family();
        previewBackground = form.Memo1->backgroundColor();
        previewText = form.Memo1->textColor();
        previewOpacity = form.windowOpacity();
        switch (way) {
        case CloseWay::CancelButton: d->btnCancel->click(); break;
        case CloseWay::Escape: QTest::keyClick(d, Qt::Key_Escape); break;
        case CloseWay::CloseBox: d->close(); break;
        }
        // Noted before runOptions can reject the dialog, so it proves that the chosen way closed
        // it by itself.
        closed = !d->isVisible();
    });
    QVERIFY(closed);
    // The preview was live ...
    QCOMPARE(previewFamily, QStringLiteral("ASCII"));
    QCOMPARE(previewBackground, QColor(1, 2, 3));
    QCOMPARE(previewText, QColor(200, 100, 50));
    // 100 of 255 is about 0.392.
    QVERIFY(qAbs(previewOpacity - 100 / 255.0) < 0.01);
    // ... and is gone, with the same first line in view and nothing stored.
    QCOMPARE(form.Memo1->font().family(), storedFont.family());
    // Compared in pixels, the unit in which the font heights are stored.
    QCOMPARE(form.Memo1->font().pixelSize(), storedFont.pixelSize());
    QCOMPARE(form.Memo1->backgroundColor(), storedBackground);
    QCOMPARE(form.Memo1->textColor(), storedText);
    QCOMPARE(form.windowOpacity(), 1.0);
    QVERIFY(!form.alphablend1->isChecked());
    QCOMPARE(form.Memo1->firstVisibleLine(), firstLine);
    QVERIFY(forms.options->suppressEvents);
    QCOMPARE(HintPause(), kHintPause);
    QFile after(RegistryHive::DefaultPath());
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), hive);
}

void TestOptionsDialog::okAppliesTheStoredLook()
{
    AppForms forms = openWindow(numberedLines(400));
    TformMain &form = *forms.main;
    form.ChangeFontSelection(FontSelectionWord::alwaysAscii);
    // Blending is switched on and applied first, so that OK has a visible effect to take away
    // again.
    form.SetSetting(form.settings().alphaBlend, QStringLiteral("1"));
    form.ApplyAlphaBlend();
    form.Memo1->lineScroll(50);
    const int firstLine = form.Memo1->firstVisibleLine();
    pickers->colorAnswers.enqueue(QColor(10, 20, 30));
    runOptions(form, [&](TformOptions *d) {
        QTest::mouseClick(d->shapeBackgroundNfo, Qt::LeftButton);
        d->alphaBlendCheckbox->click(); // off
        d->btnOK->click();
    });
    // The shifts bind tighter than the |, so this is 10 + 20 * 256 + 30 * 65536 = 1971210, with
    // red in the low byte.
    QCOMPARE(form.settings().bgColor.value, QString::number(10 | 20 << 8 | 30 << 16));
    QCOMPARE(form.Memo1->backgroundColor(), QColor(10, 20, 30));
    QCOMPARE(form.settings().alphaBlend.value, QStringLiteral("0"));
    QCOMPARE(form.windowOpacity(), 1.0);
    QVERIFY(!form.alphablend1->isChecked());
    QCOMPARE(form.Memo1->firstVisibleLine(), firstLine);
}

// The stored height is in pixels while the font dialog works in points. The test follows the
// conversion both ways and derives its expected values from the screen's dpi.
void TestOptionsDialog::fontDialogWorksInPointsAndKeepsCharset()
{
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    const int dpi = form.logicalDpiY();
    QFont chosen(QStringLiteral("ASCII EGA"));
    chosen.setPointSize(18);
    chosen.setItalic(true);
    // Only one answer is queued, so the second font request finds none and counts as cancelled.
    pickers->fontAnswers.enqueue(chosen);
    QString panel;
    runOptions(form, [&](TformOptions *d) {
        d->btnChangeNfoFont->click();
        panel = d->panelNfo->text();
        d->btnChangeTxtFont->click(); // cancelled: nothing changes
        d->btnOK->click();
    });
    QCOMPARE(pickers->fontRequests.size(), 2);
    const QFont asked = pickers->fontRequests.at(0);
    QCOMPARE(asked.family(), QStringLiteral("VIDUD OVU"));
    // Points are pixels * 72 / dpi: the stored 16 pixels are 12 points at 96 dpi.
    QCOMPARE(asked.pointSizeF(), 16 * 72.0 / dpi);
    QCOMPARE(pickers->fontRequests.at(1).family(), QStringLiteral("Courier New"));
    QCOMPARE(panel, QStringLiteral(" ASCII EGA, 18, italic"));
    SettingsCatalogue &s = form.settings();
    QCOMPARE(s.asciiFontName.value, QStringLiteral("ASCII EGA"));
    QCOMPARE(s.asciiFontSize.value, QStringLiteral("18"));
    // The way back: 18 points at 96 dpi are 24 pixels, stored as -24.
    QCOMPARE(s.asciiFontHeight.value, QString::number(-qRound(18 * dpi / 72.0)));
    QCOMPARE(s.asciiFontStyle.value, QStringLiteral("italic"));
    // Qt's dialog knows no character set: 255 keeps the NFO font unsmoothed.
    QCOMPARE(s.asciiFontCharset.value, QStringLiteral("255"));
    QCOMPARE(s.ansiFontName.value, QStringLiteral("Courier New"));
    // The cancelled text font keeps its designed height: 10 points at 96 dpi are 13.3 pixels,
    // rounded to 13.
    QCOMPARE(s.ansiFontHeight.value, QStringLiteral("-13"));
}

void TestOptionsDialog::realFontDialogOffersBuiltInFonts()
{
    // Ends what init set up and starts again without the scripted pickers, so that Qt's own font
    // dialog opens. cleanup can still run afterwards, since resetting the empty pointers does
    // nothing.
    stopOptionsTest();
    startWindowTest(true);
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    QStringList families;
    QString preselected;
    bool opened = false;
    runOptions(form, [&](TformOptions *d) {
        // Registered from within the Options step because the font dialog is modal on top of it:
        // the click below returns only after this inner step has closed it.
        WhenModalShows<QFontDialog>([&](QFontDialog *fonts) {
            opened = true;
            preselected = fonts->currentFont().family();
            // The family list has no public accessor, so the entries of all list views are
            // gathered. Styles and sizes among them do no harm to a search for family names.
            for (QListView *list : fonts->findChildren<QListView *>()) {
                QAbstractItemModel *model = list->model();
                for (int i = 0; model && i < model->rowCount(); ++i)
                    families << model->index(i, 0).data().toString();
            }
            fonts->reject();
        });
        d->btnChangeNfoFont->click();
    });
    QVERIFY(opened);
    for (const char *name : {"ASCII", "ASCII EGA", "VIDUD OVU"}) {
        QVERIFY2(families.contains(QLatin1String(name)), name);
        QVERIFY2(QFontDatabase::isFixedPitch(QLatin1String(name)), name);
    }
    QCOMPARE(preselected, QStringLiteral("VIDUD OVU"));
    QCOMPARE(form.settings().asciiFontName.value, QStringLiteral("VIDUD OVU"));
}

void TestOptionsDialog::untouchedColourKeepsItsNumber()
{
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    form.SetSetting(form.settings().textColorTxt, QStringLiteral("-7"));
    // The single queued answer goes to the background click. Its alpha of 0x80 has to vanish, as
    // the stored number has no place for it.
    pickers->colorAnswers.enqueue(QColor(0x11, 0x22, 0x33, 0x80));
    runOptions(form, [&](TformOptions *d) {
        QTest::mouseClick(d->shapeBackgroundTxt, Qt::LeftButton);
        QTest::mouseClick(d->shapeTextTxt, Qt::LeftButton); // cancelled
        d->btnOK->click();
    });
    QCOMPARE(pickers->colorRequests.size(), 2);
    QCOMPARE(pickers->colorRequests.at(0), QColor(255, 255, 255));
    // 0x00BBGGRR, no alpha.
    QCOMPARE(stored(form, QStringLiteral("bgColorTxt")), QString::number(0x332211));
    // A system colour nobody touched stays a system colour.
    QCOMPARE(stored(form, QStringLiteral("textColorTxt")), QStringLiteral("-7"));
    QCOMPARE(form.settings().textColor.value, QStringLiteral("16777215"));
}

void TestOptionsDialog::useDefaultRestoresDesignedFont()
{
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    SettingsCatalogue &s = form.settings();
    // Name, height, style and character set all leave their defaults, so a button that restored
    // only some of them would be caught.
    form.SetSetting(s.asciiFontName, QStringLiteral("ASCII"));
    form.SetSetting(s.asciiFontHeight, QStringLiteral("-30"));
    form.SetSetting(s.asciiFontStyle, QStringLiteral("bold"));
    form.SetSetting(s.asciiFontCharset, QStringLiteral("0"));
    form.SetSetting(s.ansiFontName, QStringLiteral("Mono"));
    form.SetSetting(s.textColor, QStringLiteral("0"));
    QString nfoPanel, txtPanel;
    runOptions(form, [&](TformOptions *d) {
        d->btnDefaultNfo->click();
        d->btnDefaultTxt->click();
        nfoPanel = d->panelNfo->text();
        txtPanel = d->panelTxt->text();
        d->btnOK->click();
    });
    QCOMPARE(nfoPanel, QStringLiteral(" VIDUD OVU, 12"));
    QCOMPARE(txtPanel, QStringLiteral(" Courier New, 10"));
    QCOMPARE(s.asciiFontName.value, QStringLiteral("VIDUD OVU"));
    // The height has to be restored along with the size, since the panel shows points and would
    // not reveal a leftover -30.
    QCOMPARE(s.asciiFontHeight.value, QStringLiteral("-16"));
    QCOMPARE(s.asciiFontStyle.value, QStringLiteral("normal"));
    QCOMPARE(s.asciiFontCharset.value, QStringLiteral("255"));
    QCOMPARE(s.ansiFontCharset.value, QStringLiteral("1"));
    QCOMPARE(s.textColor.value, QStringLiteral("0")); // colours are not touched
}

void TestOptionsDialog::fontSelectionClickPreviews()
{
    AppForms forms = openWindow();
    TformMain &form = *forms.main; // untitled: the text profile by default
    // If the window started in the NFO profile, the first click below would change nothing and
    // prove nothing.
    QVERIFY(!form.isNfoProfile);
    QString nfoFamily, txtFamily;
    runOptions(form, [&](TformOptions *d) {
        d->radioFontSettings->item(0)->click();
        nfoFamily = form.Memo1->font().family();
        d->radioFontSettings->item(1)->click();
        txtFamily = form.Memo1->font().family();
        // Leaves the preview on a choice that differs from the stored one, so that the rejection
        // by runOptions has something to undo.
        d->radioFontSettings->item(0)->click();
    });
    QCOMPARE(nfoFamily, QStringLiteral("VIDUD OVU"));
    QCOMPARE(txtFamily, QStringLiteral("Courier New"));
    QCOMPARE(form.Memo1->font().family(), QStringLiteral("Courier New"));
    QVERIFY(!form.isNfoProfile);
    QCOMPARE(form.settings().fontSelection.value, QStringLiteral("extensionSelectDefaultAnsi"));
}

// The first four rows press OK on each item in turn. The last picks an item and cancels, so the
// word and the mark stay at the default.
void TestOptionsDialog::fontSelectionMarksFollowOk_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("marked"); // the View menu item that carries the mark
    QTest::newRow("always NFO font") << 0 << true << "alwaysAscii" << 0;
    QTest::newRow("always text font") << 1 << true << "alwaysAnsi" << 1;
    QTest::newRow("by extension, else NFO") << 2 << true << "extensionSelectDefaultAscii" << 2;
    QTest::newRow("by extension, else text") << 3 << true << "extensionSelectDefaultAnsi" << 3;
    QTest::newRow("cancelled") << 0 << false << "extensionSelectDefaultAnsi" << 3;
}

// After OK the View menu's four font-selection items carry one mark, on the
// choice now stored; Cancel leaves both as they were.
void TestOptionsDialog::fontSelectionMarksFollowOk()
{
    QFETCH(int, item);
    QFETCH(bool, ok);
    QFETCH(QString, word);
    QFETCH(int, marked);
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    // The expectation of the cancelled row rests on this default, so it is checked first.
    QCOMPARE(form.settings().fontSelection.value, QStringLiteral("extensionSelectDefaultAnsi"));
    runOptions(form, [&](TformOptions *d) {
        d->radioFontSettings->item(item)->click();
        (ok ? d->btnOK : d->btnCancel)->click();
    });
    QCOMPARE(form.settings().fontSelection.value, word);
    // The order matters: the position in this list is the number in the "marked" column and the
    // index of the radio item.
    const QList<QAction *> items{form.AlwaysuseNFOfontASCII1, form.Alwaysusetextfont1,
                                 form.Determinebyextensiondefaulttonfo1, form.Determinebyextensiondefaulttotxt1};
    // Checks all four items, so a mark left behind on the old choice fails as well as one missing
    // from the new.
    for (int i = 0; i < items.size(); ++i)
        QVERIFY2(items[i]->isChecked() == (i == marked), qPrintable(items[i]->text()));
}

void TestOptionsDialog::enterPressesNoButton()
{
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    // Clearing the recent list acts at once, without OK. A filled entry shows whether Enter
    // pressed that button even though the dialog stayed open.
    form.SetSetting(form.settings().recentFile01, QStringLiteral("/tmp/a.nfo"));
    bool openAfterEnter = false;
    runOptions(form, [&](TformOptions *d) {
        // The field takes the focus only while its page is the one in view.
        d->PageControl->setCurrentWidget(d->TabMisc);
        d->activateWindow();
        d->maxWidthEdit->setFocus();
        QTest::keyClick(d->maxWidthEdit, Qt::Key_Return);
        // The main key and the one on the keypad have different codes in Qt, so both are tried.
        QTest::keyClick(d->maxWidthEdit, Qt::Key_Enter);
        openAfterEnter = d->isVisible();
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit
        // field would then press one of them.
        for (QPushButton *b : d->findChildren<QPushButton *>())
            QVERIFY2(!b->autoDefault() && !b->isDefault(), qPrintable(b->objectName()));
    });
    QVERIFY(openAfterEnter);
    QCOMPARE(form.settings().recentFile01.value, QStringLiteral("/tmp/a.nfo"));
}

// Moves the settings from the registry to the INI file and back in one window, with a changed
// value each way. A store counts as left only when its key or file is gone.
void TestOptionsDialog::storeSwitch()
{
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    const QString ini = dir->filePath(QStringLiteral("settings.ini"));
    const QString key = QString::fromLatin1(kSettingsRegistryKey);

    // Registry -> INI: every value arrives, the registry key goes.
    runOptions(form, [&](TformOptions *d) {
        // Changed in the same OK as the switch, so the new value and not the old one has to arrive
        // in the file.
        d->escCheckbox->setChecked(false);
        d->saveSettingsIniRadio->click();
        d->btnOK->click();
    });
    QVERIFY(boxes->shown.isEmpty());
    QVERIFY(form.store->useIniFile);
    QVERIFY(QFileInfo::exists(ini));
    QVERIFY(!RegKeyExists(key, RegRoot::CurrentUser));
    QCOMPARE(form.store->IniReadValue(QStringLiteral("saveToIni"), QString()), QStringLiteral("1"));
    QCOMPARE(form.store->IniReadValue(QStringLiteral("escExits"), QString()), QStringLiteral("0"));
    QCOMPARE(form.store->IniReadValue(QStringLiteral("currentVersion"), QString()),
             form.programVersion);

    // INI -> registry: back again, the file goes.
    runOptions(form, [&](TformOptions *d) {
        QVERIFY(d->saveSettingsIniRadio->isChecked());
        QVERIFY(d->noRegistryWriteCheckbox->isEnabled());
        d->copyOnSelect->setChecked(true);
        d->saveSettingsRegRadio->click();
        d->btnOK->click();
    });
    QVERIFY(boxes->shown.isEmpty());
    QVERIFY(!form.store->useIniFile);
    QVERIFY(!QFileInfo::exists(ini));
    QCOMPARE(stored(form, QStringLiteral("saveToIni")), QStringLiteral("0"));
    // Set on the way to the INI file and not touched since, so it has to survive the second move.
    QCOMPARE(stored(form, QStringLiteral("escExits")), QStringLiteral("0"));
    QCOMPARE(stored(form, QStringLiteral("copyOnSelect")), QStringLiteral("1"));
    // OK does not store this setting by itself, so its presence shows that a move carries the
    // whole catalogue and not just what the dialog shows.
    QCOMPARE(stored(form, QStringLiteral("associationString")), QStringLiteral("nfo,1;diz,1;txt,0;"));
}

// The store moves before registry writes are shut off: the registry key is
// still deleted, and the INI file holds the new choice.
void TestOptionsDialog::switchToIniThenDenyRegistryWrites()
{
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    boxes->answers.enqueue(platform::IDYES);
    // Records, for each setting stored, which back end was in force at that moment. The order of
    // the move and the last write can be read from it.
    QList<bool> iniWhenStored;
    QStringList keys;
    forms.options->settingStored = [&](const SettingsValue &setting) {
        keys << setting.keyName;
        iniWhenStored << form.store->useIniFile;
    };
    runOptions(form, [&](TformOptions *d) {
        d->saveSettingsIniRadio->click();
        d->noRegistryWriteCheckbox->setChecked(true);
        d->btnOK->click();
    });
    // The hook refers to local variables and must not outlive them.
    forms.options->settingStored = nullptr;
    QCOMPARE(boxes->shown.size(), 1);
    QVERIFY(form.store->useIniFile);
    QVERIFY(!RegKeyExists(QString::fromLatin1(kSettingsRegistryKey), RegRoot::CurrentUser));
    QCOMPARE(stored(form, QStringLiteral("noRegistryWrite")), QStringLiteral("1"));
    QCOMPARE(stored(form, QStringLiteral("saveToIni")), QStringLiteral("1"));
    // The ban is in force for the running program at once, not just stored for the next start.
    QVERIFY(RegistryWritesDenied());
    // Everything up to the language went to the registry, the last write to the INI file.
    QCOMPARE(keys.last(), QStringLiteral("noRegistryWrite"));
    QCOMPARE(iniWhenStored.count(true), 1);
    QVERIFY(iniWhenStored.last());
}

// Yes and No both close the dialog with the settings kept in the registry, and No adds a message
// that the move failed. Cancel goes back to the open dialog.
void TestOptionsDialog::iniWriteFailureOffer_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("yes: the registry stays") << int(platform::IDYES) << true;
    QTest::newRow("no: the switch fails and says so") << int(platform::IDNO) << true;
    QTest::newRow("cancel: the dialog stays") << int(platform::IDCANCEL) << false;
}

void TestOptionsDialog::iniWriteFailureOffer()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    // A folder where settings.ini would be: nothing can write the file.
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("settings.ini")));
    boxes->answers.enqueue(answer);
    bool regRadio = false;
    bool boxCleared = false;
    const bool stillOpen = runOptions(form, [&](TformOptions *d) {
        d->saveSettingsIniRadio->click();
        d->noRegistryWriteCheckbox->setChecked(true);
        // Put in front of the answer queued above, giving Yes for the registry question and then
        // the row's answer for the failed write. The two boxes come in that order.
        boxes->answers.prepend(platform::IDYES); // the registry-write question comes first
        d->escCheckbox->setChecked(false);
        d->btnOK->click();
        // The controls have to be read here, while they still show what the answer did to them.
        regRadio = d->saveSettingsRegRadio->isChecked();
        boxCleared = !d->noRegistryWriteCheckbox->isChecked();
    });
    QCOMPARE(!stillOpen, closes);
    QVERIFY(boxes->shown.size() >= 2);
    QCOMPARE(boxes->shown.at(0).text, ConvertMessageLineBreaks(MessageText(Msg::string_noRegistryWriteWarning)));
    QCOMPARE(boxes->shown.at(1).text, MessageText(Msg::string_iniWriteFail));
    QCOMPARE(boxes->shown.at(1).icon, platform::MessageIcon::Error);
    QCOMPARE(boxes->shown.at(1).buttons, platform::MessageButtons::YesNoCancel);
    // Whatever the answer, the registry is the store with every setting in it.
    QVERIFY(!form.store->useIniFile);
    QCOMPARE(form.settings().saveToIni.value, QStringLiteral("0"));
    // Not compared with "0": after Cancel the value may be missing altogether, and it only matters
    // that the registry does not point to the INI file.
    QVERIFY(stored(form, QStringLiteral("saveToIni")) != QStringLiteral("1"));
    if (answer != platform::IDCANCEL)
        QCOMPARE(stored(form, QStringLiteral("asciiFontCharset")), QStringLiteral("255"));
    // Yes also puts the controls back: the registry button is chosen and the box for denying
    // writes is cleared, so that OK can go through with the registry as store.
    if (answer == platform::IDYES) {
        QVERIFY(regRadio);
        QVERIFY(boxCleared);
        QCOMPARE(boxes->shown.size(), 2);
        QCOMPARE(stored(form, QStringLiteral("escExits")), QStringLiteral("0"));
        QCOMPARE(form.settings().noRegistryWrite.value, QStringLiteral("0"));
    } else if (answer == platform::IDNO) {
        QCOMPARE(boxes->shown.size(), 3);
        QCOMPARE(boxes->shown.at(2).text,
                 QStringLiteral("The settings could not be moved to the INI file. They stay in the "
                                "registry."));
        QCOMPARE(boxes->shown.at(2).icon, platform::MessageIcon::Error);
        QCOMPARE(stored(form, QStringLiteral("escExits")), QStringLiteral("0"));
        // The box meant the INI file; with the registry still in force it
        // must not shut every write out.
        QCOMPARE(form.settings().noRegistryWrite.value, QStringLiteral("0"));
    } else {
        QCOMPARE(boxes->shown.size(), 2);
        // Cancel comes before the settings are stored, so the changed value was never written.
        QCOMPARE(stored(form, QStringLiteral("escExits")), QStringLiteral("<none>"));
    }
}

// Only Yes stores the ban. No drops it but stores the rest and closes, while Cancel stores nothing
// and keeps the dialog open.
void TestOptionsDialog::registryWriteQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("noRegistryWrite");
    QTest::addColumn<QString>("escExits");
    // "<none>": never written to settings.ini.
    QTest::newRow("yes") << int(platform::IDYES) << true << "1" << "0";
    QTest::newRow("no") << int(platform::IDNO) << true << "<none>" << "0";
    QTest::newRow("cancel") << int(platform::IDCANCEL) << false << "<none>" << "<none>";
}

void TestOptionsDialog::registryWriteQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(QString, noRegistryWrite);
    QFETCH(QString, escExits);
    // The file has to be there before the window is made, because the store is chosen at start.
    // The version in it makes this a later start, not a first one.
    writeIni({QStringLiteral("saveToIni=1"), QStringLiteral("currentVersion=1.63")});
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    QVERIFY(form.store->useIniFile);
    boxes->answers.enqueue(answer);
    const bool stillOpen = runOptions(form, [&](TformOptions *d) {
        QVERIFY(d->saveSettingsIniRadio->isChecked());
        d->noRegistryWriteCheckbox->setChecked(true);
        // An unrelated change that tells No and Cancel apart: after No it is stored, after Cancel
        // it is not.
        d->escCheckbox->setChecked(false);
        d->btnOK->click();
    });
    QCOMPARE(!stillOpen, closes);
    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(boxes->shown.at(0).text, ConvertMessageLineBreaks(MessageText(Msg::string_noRegistryWriteWarning)));
    QCOMPARE(boxes->shown.at(0).icon, platform::MessageIcon::Warning);
    QCOMPARE(boxes->shown.at(0).buttons, platform::MessageButtons::YesNoCancel);
    QCOMPARE(stored(form, QStringLiteral("noRegistryWrite")), noRegistryWrite);
    QCOMPARE(stored(form, QStringLiteral("escExits")), escExits);
    QVERIFY(form.store->useIniFile);
}

// The registry as store while registry writes are denied would store nothing;
// the dialog shows the box cleared there, and OK stores again.
void TestOptionsDialog::registryStoreNeverKeepsWritesDenied()
{
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    // Set directly in memory, so the registry itself holds no ban and the dialog meets a state
    // that contradicts the store in force.
    form.settings().noRegistryWrite.value = QStringLiteral("1");
    bool boxChecked = true;
    runOptions(form, [&](TformOptions *d) {
        boxChecked = d->noRegistryWriteCheckbox->isChecked();
        d->escCheckbox->setChecked(false);
        d->btnOK->click();
    });
    QVERIFY(!boxChecked);
    QVERIFY(boxes->shown.isEmpty());
    QCOMPARE(stored(form, QStringLiteral("noRegistryWrite")), QStringLiteral("0"));
    QCOMPARE(stored(form, QStringLiteral("escExits")), QStringLiteral("0"));
}

void TestOptionsDialog::recentListCountAndClear()
{
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    // recentFile counts from 0 while the key names count from 1: index 4 is recentFile05.
    for (int i = 0; i < 5; ++i)
        form.SetSetting(form.settings().recentFile(i), QStringLiteral("/tmp/file%1.txt").arg(i));
    form.RebuildRecentMenu();
    // The menu items exist whether used or not, so the visible ones are counted and not the length
    // of the list.
    auto visibleItems = [&form] {
        int n = 0;
        for (QAction *item : form.recentItems)
            n += item->isVisible() ? 1 : 0;
        return n;
    };
    QCOMPARE(visibleItems(), 5);

    runOptions(form, [&](TformOptions *d) {
        d->RecentFilesComboBox->setCurrentIndex(3);
        d->btnOK->click();
    });
    QCOMPARE(stored(form, QStringLiteral("recentFileCount")), QStringLiteral("3"));
    QCOMPARE(visibleItems(), 3);
    // A lower count only hides entries. The fifth file stays stored and would show again if the
    // count were raised.
    QCOMPARE(form.settings().recentFile05.value, QStringLiteral("/tmp/file4.txt"));

    // Clear acts at once; Cancel does not bring the files back.
    runOptions(form, [&](TformOptions *d) {
        d->ClearRecentListButton->click();
        d->btnCancel->click();
    });
    for (int i = 0; i < 5; ++i)
        QCOMPARE(stored(form, form.settings().recentFile(i).keyName), QString());
    // Goes through all 20 entries, beyond the five that were filled.
    for (int i = 0; i < 20; ++i)
        QCOMPARE(form.settings().recentFile(i).value, QString());
    QCOMPARE(visibleItems(), 0);
}

namespace {

// Every text a dialog shows or hints, as the English source of its pieces.
QStringList shownTexts(QWidget *dialog)
{
    QStringList texts{dialog->windowTitle()};
    // The search goes through all levels and does not ask for visibility, so the pages behind the
    // current tab are covered too.
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        // A tool tip is joined from lines that are translated one by one, so it has to be split
        // before the lookup.
        texts << w->toolTip().split(QLatin1Char('\n'));
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            texts << button->text();
        if (auto *label = qobject_cast<QLabel *>(w))
            texts << label->text();
        if (auto *group = qobject_cast<QGroupBox *>(w))
            texts << group->title();
        if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
        }
        // Headers of trees and tables are items and not child widgets, so the search above does
        // not find their texts.
        if (auto *tree = qobject_cast<QTreeWidget *>(w)) {
            for (int i = 0; i < tree->columnCount(); ++i)
                texts << tree->headerItem()->text(i);
        }
        if (auto *table = qobject_cast<QTableWidget *>(w)) {
            for (int i = 0; i < table->columnCount(); ++i)
                texts << table->horizontalHeaderItem(i)->text();
        }
    }
    // Widgets without a text or tool tip add empty strings, which have no translation and would
    // count as missing.
    texts.removeAll(QString());
    texts.removeDuplicates();
    return texts;
}

} // namespace

// Every text of the two dialogs has a German translation in the language
// file the build makes, and one that is German: only words that German
// writes the same may stay as they are.
void TestOptionsDialog::germanCoversTheDialogs()
{
    // Loaded but not installed, so the dialogs below still show their English source texts, which
    // serve as keys for the lookup.
    QTranslator german;
    QVERIFY(german.load(QStringLiteral(ORVANE_OUTPUT_DIR "/orvane.DEU")));
    TformOptions options;
    // The controls have to exist before their texts are gathered; this builds them without opening
    // the dialog.
    options.ensureBuilt();
    TformAddExtension editor;
    // The two style words are added by hand, as they are part of the font panel's text only for a
    // bold or italic font.
    const QStringList optionsTexts = shownTexts(&options) + QStringList{", bold", ", italic"};
    // Guards against a search that finds little or nothing, with which the loops below would pass
    // without testing anything.
    QVERIFY(optionsTexts.size() > 80);
    const QStringList sameInGerman{QStringLiteral("OK"), QStringLiteral("Code"), QStringLiteral("ANSI"),
                                   QStringLiteral("UTF-16 (Little Endian)"), QStringLiteral("UTF-16 (Big Endian)")};
    QStringList missing;
    for (const QString &text : optionsTexts) {
        // The context has to be the one the texts are filed under. translate gives an empty string
        // when the file has no entry.
        const QString translated = german.translate("TformOptions", text.toUtf8().constData());
        if (translated.isEmpty() || (translated == text && !sameInGerman.contains(text)))
            missing << text;
    }
    // For this dialog only the presence of a translation is checked, not whether it differs from
    // the English.
    for (const QString &text : shownTexts(&editor)) {
        if (german.translate("TformAddExtension", text.toUtf8().constData()).isEmpty())
            missing << text;
    }
    // All gaps are gathered first, so that one run names each missing text.
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1String(" | "))));
}

QTEST_MAIN(TestOptionsDialog)
#include "tst_options_dialog.moc"
