// The Options dialog's "Shell" and "Language" pages on the real main window,
// each test in its own home, XDG folders and hive: the file-type list filled
// from associationString and the real association state, rows added, edited
// and deleted through the extension editor, ticks acting at once, the two
// shell boxes with their error messages (writes denied, writes failed), and
// the language steps of OK.

#include "options_test_support.h"

#include "messages/localization.h"
#include "messages/message_boxes.h"
#include "messages/message_table.h"
#include "options/form08_extension.h"
#include "shell/associations.h"
#include "shell/shell_test_support.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// Every file below the test's folders with its bytes: what "nothing touched" means.
QMap<QString, QByteArray> snapshot(const ShellFolders &folders)
{
    // The map is keyed by relative name, so comparing two snapshots catches a file that was added,
    // removed or rewritten, not just a change in the number of files.
    QMap<QString, QByteArray> files;
    for (const QString &name : folders.files())
        files.insert(name, fileBytes(folders.path(name)));
    return files;
}

// One word per row, "extension:flag:tick", joined by spaces in list order. A ticked diz row with
// the flag text "yes" reads "diz:yes:x". A check state other than fully checked counts as "-", and
// a list without rows gives an empty string.
QString rowsText(const QTreeWidget *list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        rows << item->text(0) + QLatin1Char(':') + item->text(1)
                    + (item->checkState(0) == Qt::Checked ? QStringLiteral(":x") : QStringLiteral(":-"));
    }
    return rows.join(QLatin1Char(' '));
}

// The result is null for an extension that is not listed, and the callers here use it without a
// check, so pass only extensions the test knows to be in the list.
QTreeWidgetItem *row(TformOptions *d, const char *extension)
{
    return d->extensionRow(QLatin1String(extension));
}

// Makes a folder unusable for writes by putting a plain file at its place.
void blockFolder(const QString &path)
{
    // The order matters: a directory at this path has to go before a file can be created there,
    // and the parent has to exist. Creating anything below the path then fails because one of its
    // components is a regular file, which holds even for a user whom permission bits would not
    // stop.
    QDir(path).removeRecursively();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failure only prints a warning. The test that asked for the blocked folder then fails
    // later, when the error box it expects does not come.
    if (!file.open(QIODevice::WriteOnly))
        qWarning("could not block %s", qPrintable(path));
}

// Key paths of the current and the older context menu verb. The box has to handle both: ticking
// writes the first, and unticking must leave neither behind.
const QString kVerbCommand = QStringLiteral("\\*\\shell\\Edit with Orvane\\command");
const QString kOldVerbCommand = QStringLiteral("\\*\\shell\\View with Orvane\\command");

// How a test makes shell writes go wrong: Denied sets noRegistryWrite to "1", Failed puts a file
// where the write needs a folder. Each leads to its own message, see reason().
enum class Fault { None, Denied, Failed };

// Builds the text the error box should show, with its line breaks converted. Anything but Denied
// gives the write error, so a caller has to rule out Fault::None first.
QString reason(Fault fault)
{
    return ConvertMessageLineBreaks(MessageText(fault == Fault::Denied ? Msg::string_writeToRegDenied
                                                                       : Msg::string_errorWritingReg));
}

} // namespace

// Lets Fault be used as a test data column. The macro specialises a Qt template, so it has to
// stand outside the anonymous namespace, and before the first addColumn or QFETCH with this type.
Q_DECLARE_METATYPE(Fault)

class TestOptionsShell : public OptionsTest {
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test function and again for each data row, so no
    // row sees what an earlier one wrote.
    void init();
    void cleanup();

    void fillingReadsTheRealStateAndTouchesNothing();
    void fillingParsesTheList_data();
    void fillingParsesTheList();
    void tickingActsAtOnce();
    void tickFailureShowsTheRealState_data();
    void tickFailureShowsTheRealState();
    void addRow_data();
    void addRow();
    void addWhileWritesDenied();
    void editRowChangesItsFlag();
    void deleteRow_data();
    void deleteRow();
    void listChangesSurviveCancel();
    void extensionEditorKeys();
    void contextMenuBox_data();
    void contextMenuBox();
    void newMenuBox_data();
    void newMenuBox();
    void newMenuSettingStoredOnlyByOk();
    void languagePageFills_data();
    void languagePageFills();
    void languageSteps_data();
    void languageSteps();
    void languageErrorWhileWritesDenied_data();
    void languageErrorWhileWritesDenied();

private:
    // Created in init and released in cleanup. The tests use it both to look at the files on disk
    // and to find the folders they block.
    std::unique_ptr<ShellFolders> folders;
    // The program that associations and verbs are registered for. Setting up and checking have to
    // use the same value, or an association made here would not count as this program's. args()
    // must not be empty.
    QString program() const { return args().constFirst(); }
    // Runs Add in the open dialog, answering the extension editor.
    void addExtension(TformOptions *d, const QString &typed, bool nfo, int result = 1);
};

void TestOptionsShell::init()
{
    // The folders come before startOptionsTest so that they are in place for whatever is started.
    // If QVERIFY fails here, Qt Test does not run the test function.
    folders = std::make_unique<ShellFolders>();
    QVERIFY(folders->valid());
    startOptionsTest();
}

void TestOptionsShell::cleanup()
{
    // The reverse order of init: the test environment is stopped while its folders still exist.
    stopOptionsTest();
    folders.reset();
}

void TestOptionsShell::addExtension(TformOptions *d, const QString &typed, bool nfo, int result)
{
    // The answer has to be prepared before the click, because the click opens the editor modally
    // and comes back only once it is closed. done() ends it with the given result directly,
    // without its buttons: 1 accepts, 2 cancels.
    WhenModalShows<TformAddExtension>([=](TformAddExtension *editor) {
        editor->extensionTextBox->setText(typed);
        editor->useAsciiCheckbox->setChecked(nfo);
        editor->done(result);
    });
    d->btnAddExt->click();
}

void TestOptionsShell::fillingReadsTheRealStateAndTouchesNothing()
{
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    // One association and the verb are set up first, so the filling has to show a mix of on and
    // off and could not pass by using the same state everywhere.
    QVERIFY(AssociateExtension(QStringLiteral("diz"), program()));
    QVERIFY(AddEditWithVerb(program()));
    // Taken after the setup, so a difference later can only come from opening, filling and
    // cancelling the dialog.
    const QMap<QString, QByteArray> before = snapshot(*folders);

    QString rows;
    // Both start as the opposite of what is expected, so the checks fail if the step in the dialog
    // does not run. Other tests here seed their results in the same way.
    bool verb = false, newMenu = true;
    runOptions(form, [&](TformOptions *d) {
        rows = rowsText(d->extListView);
        verb = d->checkAll->isChecked();
        newMenu = d->shellNewTxt->isChecked();
        d->btnCancel->click();
    });
    // The middle part comes from the flags in the default list "nfo,1;diz,1;txt,0;", the last part
    // from the shell. That is why diz alone is ticked while nfo and diz both say yes.
    QCOMPARE(rows, QStringLiteral("nfo:yes:- diz:yes:x txt:no:-"));
    QVERIFY(verb);
    QVERIFY(!newMenu);
    QCOMPARE(snapshot(*folders), before);

    // Changed behind the dialog's back: the next filling shows it and still
    // changes nothing, although every box now flips.
    QVERIFY(UnassociateExtension(QStringLiteral("diz")));
    QVERIFY(AssociateExtension(QStringLiteral("txt"), program()));
    QVERIFY(RemoveEditWithVerb());
    QVERIFY(AddShellNewEntry(QStringLiteral("txt")));
    // A second baseline is needed because the four calls above changed the files themselves.
    const QMap<QString, QByteArray> changed = snapshot(*folders);
    runOptions(form, [&](TformOptions *d) {
        rows = rowsText(d->extListView);
        verb = d->checkAll->isChecked();
        newMenu = d->shellNewTxt->isChecked();
        // Closes the window instead of clicking Cancel, so that way out is held to the same rule
        // of changing nothing.
        d->close();
    });
    QCOMPARE(rows, QStringLiteral("nfo:yes:- diz:yes:- txt:no:x"));
    QVERIFY(!verb);
    QVERIFY(newMenu);
    QCOMPARE(snapshot(*folders), changed);
    QVERIFY(boxes->shown.isEmpty());
}

// Each row pairs a list text with the rows it has to produce. An entry needs a comma to count, so
// "0" and "nfo" give none, while the last semicolon may be missing. Of the flags here only 0 gives
// "no"; the unknown x reads as yes. A repeated extension keeps one row: "nfo,1;nfo,0;" ends as
// "nfo:no:-".
void TestOptionsShell::fillingParsesTheList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rows");
    QTest::newRow("default") << "nfo,1;diz,1;txt,0;" << "nfo:yes:- diz:yes:- txt:no:-";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("zero") << "0" << "";
    QTest::newRow("no comma") << "nfo" << "";
    QTest::newRow("no semicolon") << "nfo,1" << "nfo:yes:-";
    QTest::newRow("unknown flag") << "nfo,x;" << "nfo:yes:-";
    QTest::newRow("repeated: the last flag") << "nfo,1;nfo,0;" << "nfo:no:-";
    QTest::newRow("upper case lowered") << "NFO,0;Diz,1;" << "nfo:no:- diz:yes:-";
    QTest::newRow("empty extension skipped") << ",1;asc,0;" << "asc:no:-";
}

void TestOptionsShell::fillingParsesTheList()
{
    QFETCH(QString, text);
    QFETCH(QString, rows);
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    // Set before the dialog opens, since the list is filled from this setting on opening.
    form.SetSetting(form.settings().associationString, text);
    QString seen;
    runOptions(form, [&](TformOptions *d) { seen = rowsText(d->extListView); });
    QCOMPARE(seen, rows);
    // Filling stores nothing.
    QCOMPARE(form.settings().associationString.value, text);
}

void TestOptionsShell::tickingActsAtOnce()
{
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    bool afterTick = false, afterUntick = true;
    QString hiveAfterTick;
    runOptions(form, [&](TformOptions *d) {
        // Setting the state from code makes the tree widget emit itemChanged just as a user's
        // click does, so this drives the dialog's real handler. The shell is asked on the next
        // line, with the dialog still open, to show that the tick does not wait for OK.
        row(d, "nfo")->setCheckState(0, Qt::Checked);
        afterTick = IsExtensionAssociated(QStringLiteral("nfo"), program());
        hiveAfterTick = hiveValue(QStringLiteral("\\.nfo"), QString());
        // Ticking and unticking within one visit has to end with no association, which shows that
        // both directions act at once.
        row(d, "diz")->setCheckState(0, Qt::Checked);
        row(d, "diz")->setCheckState(0, Qt::Unchecked);
        afterUntick = IsExtensionAssociated(QStringLiteral("diz"), program());
        d->btnCancel->click(); // does not undo the ticks
    });
    QVERIFY(afterTick);
    QCOMPARE(hiveAfterTick, QStringLiteral("Orvane"));
    QVERIFY(!afterUntick);
    QVERIFY(IsExtensionAssociated(QStringLiteral("nfo"), program()));
    QVERIFY2(boxes->shown.isEmpty(), qPrintable(boxTexts().join('|')));
    // Ticks are not part of the list's text.
    QCOMPARE(form.settings().associationString.value, QStringLiteral("nfo,1;diz,1;txt,0;"));
}

void TestOptionsShell::tickFailureShowsTheRealState_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("tick"); // false: untick an associated row
    QTest::newRow("tick, writes denied") << Fault::Denied << true;
    QTest::newRow("tick, write failed") << Fault::Failed << true;
    QTest::newRow("untick, writes denied") << Fault::Denied << false;
}

void TestOptionsShell::tickFailureShowsTheRealState()
{
    QFETCH(Fault, fault);
    QFETCH(bool, tick);
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    // Unticking needs an association to remove. It has to be made before the fault is set, because
    // making it is itself a shell write.
    if (!tick)
        QVERIFY(AssociateExtension(QStringLiteral("nfo"), program()));
    // Both faults are set after the window is open and before the dialog is. For Failed, the
    // "applications" folder in the data folder is replaced by a file.
    if (fault == Fault::Denied)
        form.settings().noRegistryWrite.value = QStringLiteral("1");
    else
        blockFolder(folders->data() + QStringLiteral("/applications"));
    bool ticked = !tick;
    runOptions(form, [&](TformOptions *d) {
        row(d, "nfo")->setCheckState(0, tick ? Qt::Checked : Qt::Unchecked);
        ticked = row(d, "nfo")->checkState(0) == Qt::Checked;
        d->btnCancel->click();
    });
    // Putting the tick back changes the item a second time. Exactly one box means that this
    // correction does not start another attempt with another error.
    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(boxes->shown.at(0).text, reason(fault));
    QCOMPARE(boxes->shown.at(0).icon, platform::MessageIcon::Error);
    // The tick shows what is true, not what was asked for.
    QCOMPARE(ticked, IsExtensionAssociated(QStringLiteral("nfo"), program()));
    // The fault stopped the write, so the tick must be back where it was: off after a failed tick,
    // on after a failed untick.
    QCOMPARE(ticked, !tick);
}

// "typed", "nfo" and "result" go into the editor; the other columns are what must come out. Dots,
// stars, commas and semicolons are dropped and letters lowered: "*.Abc" with the box ticked adds
// "abc,1;", and "a,b" without it adds "ab,0;". This keeps the list's own separators out of an
// entry.
void TestOptionsShell::addRow_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("nfo");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("associated"); // empty: none
    QTest::addColumn<QString>("message");    // of the error box; empty: none
    const QString base = QStringLiteral("nfo,1;diz,1;txt,0;");
    QTest::newRow("new, text font") << ".XYZ" << false << 1 << base + "xyz,0;" << "xyz" << "";
    QTest::newRow("pattern") << "*.Abc" << true << 1 << base + "abc,1;" << "abc" << "";
    QTest::newRow("semicolons") << ";;abc" << true << 1 << base + "abc,1;" << "abc" << "";
    QTest::newRow("comma removed") << "a,b" << false << 1 << base + "ab,0;" << "ab" << "";
    QTest::newRow("only separators") << ".*;,." << true << 1 << base << "" << "";
    QTest::newRow("empty") << "" << true << 1 << base << "" << "";
    // Adding an extension that is already listed makes no second row. It changes the flag in
    // place, here from nfo,1 to nfo,0, and associates it.
    QTest::newRow("listed: flag changes") << ".NFO" << false << 1
                                          << "nfo,0;diz,1;txt,0;" << "nfo" << "";
    QTest::newRow("cancelled") << "xyz" << true << 2 << base << "" << "";
    // Refused with a reason, before anything is listed or written: no key in
    // the hive, no file on the desktop.
    QTest::newRow("300 characters")
            << QString(300, QLatin1Char('x')) << true << 1 << base << ""
            << "This extension is too long: a file name holds at most 255 bytes, so no file can have it.";
    QTest::newRow("slash")
            << "a/b" << true << 1 << base << ""
            << "An extension cannot contain \"/\": it separates the folders of a path, so no file name has it.";
}

void TestOptionsShell::addRow()
{
    QFETCH(QString, typed);
    QFETCH(bool, nfo);
    QFETCH(int, result);
    QFETCH(QString, list);
    QFETCH(QString, associated);
    QFETCH(QString, message);
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    // The baseline for the rows that must associate nothing: cancelled, refused, or empty once the
    // separators are gone.
    const QMap<QString, QByteArray> before = snapshot(*folders);
    QString rows;
    runOptions(form, [&](TformOptions *d) {
        addExtension(d, typed, nfo, result);
        rows = rowsText(d->extListView);
    });
    QCOMPARE(form.settings().associationString.value, list);
    QCOMPARE(stored(form, QStringLiteral("associationString")),
             list == QStringLiteral("nfo,1;diz,1;txt,0;") ? QStringLiteral("<none>") : list);
    QCOMPARE(boxTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    // Without an association the folders have to match the baseline exactly, and the checks below
    // do not apply.
    if (associated.isEmpty()) {
        QCOMPARE(snapshot(*folders), before);
        return;
    }
    QVERIFY(IsExtensionAssociated(associated, program()));
    // Checks flag and tick together, for example "xyz:no:x". The search covers the whole text
    // because a new row stands at the end, while a listed one such as nfo keeps its place.
    QVERIFY2(rows.contains(associated + (nfo ? ":yes:x" : ":no:x")), qPrintable(rows));
    // The editor hands over its text lowered.
    QCOMPARE(forms.addExtension->extensionTextBox->text(), typed.toLower());
}

void TestOptionsShell::addWhileWritesDenied()
{
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    // Set only after the window is open; the dialog opened below then runs with writes denied.
    form.settings().noRegistryWrite.value = QStringLiteral("1");
    QString rows;
    runOptions(form, [&](TformOptions *d) {
        addExtension(d, QStringLiteral("asc"), true);
        rows = rowsText(d->extListView);
    });
    QCOMPARE(boxTexts(), QStringList{reason(Fault::Denied)});
    // The row stays as the user made it, untick: nothing was associated.
    QCOMPARE(rows, QStringLiteral("nfo:yes:- diz:yes:- txt:no:- asc:yes:-"));
    // The list is kept even though the association was refused: its text and the shell's state are
    // separate, and the error concerns only the second.
    QCOMPARE(form.settings().associationString.value, QStringLiteral("nfo,1;diz,1;txt,0;asc,1;"));
}

void TestOptionsShell::editRowChangesItsFlag()
{
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    // With nfo associated its row starts ticked, so a lost tick would show once the flag has been
    // edited.
    QVERIFY(AssociateExtension(QStringLiteral("nfo"), program()));
    bool editEnabledBefore = true, editEnabledAfter = false;
    QString shownText;
    bool editable = true, deleteVisible = false, nfoShown = false;
    QString rows;
    runOptions(form, [&](TformOptions *d) {
        editEnabledBefore = d->btnEditExt->isEnabled();
        // Edit works on the current row, so it has to be disabled until one is chosen. Its state
        // is read on both sides of this line.
        d->extListView->setCurrentItem(row(d, "nfo"));
        editEnabledAfter = d->btnEditExt->isEnabled();
        // Reads what the editor was opened with before changing anything, then leaves through the
        // real OK button, unlike addExtension.
        WhenModalShows<TformAddExtension>([&](TformAddExtension *editor) {
            shownText = editor->extensionTextBox->text();
            editable = editor->extensionTextBox->isEnabled();
            deleteVisible = editor->btnDelete->isVisible();
            nfoShown = editor->useAsciiCheckbox->isChecked();
            editor->useAsciiCheckbox->setChecked(false);
            editor->btnOk->click();
        });
        d->btnEditExt->click();
        rows = rowsText(d->extListView);
    });
    QVERIFY(!editEnabledBefore);
    QVERIFY(editEnabledAfter);
    QCOMPARE(shownText, QStringLiteral("nfo"));
    // For an existing row the extension itself is locked; only its flag can be changed, or the row
    // deleted.
    QVERIFY(!editable);
    QVERIFY(deleteVisible);
    QVERIFY(nfoShown);
    // The flag changed, the tick did not.
    QCOMPARE(rows, QStringLiteral("nfo:no:x diz:yes:- txt:no:-"));
    QCOMPARE(stored(form, QStringLiteral("associationString")), QStringLiteral("nfo,0;diz,1;txt,0;"));
    QVERIFY(boxes->shown.isEmpty());
}

void TestOptionsShell::deleteRow_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("associatedBefore");
    QTest::addColumn<bool>("denied");
    QTest::addColumn<QString>("list");
    QTest::newRow("associated row") << "nfo" << true << false << "diz,1;txt,0;";
    // Nothing to undo for an extension the shell never knew: no error.
    QTest::newRow("never associated row") << "txt" << false << false << "nfo,1;diz,1;";
    // With writes denied the row still leaves the list, and the refusal is reported even though
    // diz was not associated.
    QTest::newRow("writes denied") << "diz" << false << true << "nfo,1;txt,0;";
}

void TestOptionsShell::deleteRow()
{
    QFETCH(QString, extension);
    QFETCH(bool, associatedBefore);
    QFETCH(bool, denied);
    QFETCH(QString, list);
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    // The association comes before the denial, which would refuse it.
    if (associatedBefore)
        QVERIFY(AssociateExtension(extension, program()));
    if (denied)
        form.settings().noRegistryWrite.value = QStringLiteral("1");
    bool listed = true;
    bool editEnabled = true;
    runOptions(form, [&](TformOptions *d) {
        d->extListView->setCurrentItem(d->extensionRow(extension));
        // Deletion runs through the editor: the row is made current, Edit opens the editor, and
        // its Delete button closes it. The answer is prepared before Edit is clicked because that
        // click blocks.
        WhenModalShows<TformAddExtension>([](TformAddExtension *editor) { editor->btnDelete->click(); });
        d->btnEditExt->click();
        listed = d->extensionRow(extension) != nullptr;
        editEnabled = d->btnEditExt->isEnabled();
    });
    QVERIFY(!listed);
    // With its row gone Edit has nothing to work on, so it has to be disabled again and not pass
    // to a neighbouring row.
    QVERIFY(!editEnabled);
    QCOMPARE(form.settings().associationString.value, list);
    QVERIFY(!IsExtensionAssociated(extension, program()));
    if (denied)
        QCOMPARE(boxTexts(), QStringList{reason(Fault::Denied)});
    else
        QVERIFY2(boxes->shown.isEmpty(), qPrintable(boxTexts().join('|')));
}

void TestOptionsShell::listChangesSurviveCancel()
{
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    runOptions(form, [&](TformOptions *d) {
        // Add changes both the list setting and the association at once, so the Cancel that
        // follows has nothing left to hold back.
        addExtension(d, QStringLiteral("asc"), false);
        d->btnCancel->click();
    });
    QString rows;
    // A second visit fills the list anew. The row asc:no:x therefore comes from the setting and
    // the shell, not from widgets left over from the first visit.
    runOptions(form, [&](TformOptions *d) { rows = rowsText(d->extListView); });
    QCOMPARE(rows, QStringLiteral("nfo:yes:- diz:yes:- txt:no:- asc:no:x"));
    QCOMPARE(stored(form, QStringLiteral("associationString")),
             QStringLiteral("nfo,1;diz,1;txt,0;asc,0;"));
}

void TestOptionsShell::extensionEditorKeys()
{
    AppForms forms = openWindow();
    TformOptions *options = forms.options;
    // Return in the text box reaches OK only because OK is the dialog's default button.
    QVERIFY(forms.addExtension->btnOk->isDefault());
    WhenModalShows<TformAddExtension>([](TformAddExtension *editor) {
        editor->activateWindow();
        QTest::keyClicks(editor->extensionTextBox, QStringLiteral("TXT"));
        QTest::keyClick(editor->extensionTextBox, Qt::Key_Return);
    });
    // Calls the editor without the Options dialog around it. Return has to give 1, and the typed
    // "TXT" has to be lowered by the time the call comes back.
    QCOMPARE(options->ShowExtensionDialog(QString(), false, true, false), 1);
    QCOMPARE(forms.addExtension->extensionTextBox->text(), QStringLiteral("txt"));
    WhenModalShows<TformAddExtension>([](TformAddExtension *editor) {
        QTest::keyClick(editor, Qt::Key_Escape);
    });
    // Escape gives 2, the same as closing the window below. The text passed in is lowered as well,
    // even though the editor was cancelled.
    QCOMPARE(options->ShowExtensionDialog(QStringLiteral("NFO"), true, false, true), 2);
    QCOMPARE(forms.addExtension->extensionTextBox->text(), QStringLiteral("nfo"));
    WhenModalShows<TformAddExtension>([](TformAddExtension *editor) { editor->close(); });
    QCOMPARE(options->ShowExtensionDialog(QStringLiteral("x"), true, false, true), 2);
}

// "present" is the verb in place beforehand, "filled" the box on opening, and "after" both the box
// and the real state once it has been clicked. After a fault "after" equals "filled", because the
// click must have had no effect.
void TestOptionsShell::contextMenuBox_data()
{
    QTest::addColumn<QString>("present"); // "", "edit", "view"
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<bool>("after");
    QTest::newRow("tick") << "" << Fault::None << false << true;
    QTest::newRow("untick") << "edit" << Fault::None << true << false;
    // The older verb alone is enough to show the box ticked, so one click has to remove it instead
    // of adding the current verb beside it.
    QTest::newRow("only the old verb: untick") << "view" << Fault::None << true << false;
    QTest::newRow("tick, writes denied") << "" << Fault::Denied << false << false;
    QTest::newRow("tick, write failed") << "" << Fault::Failed << false << false;
    QTest::newRow("untick, writes denied") << "edit" << Fault::Denied << true << true;
}

void TestOptionsShell::contextMenuBox()
{
    QFETCH(QString, present);
    QFETCH(Fault, fault);
    QFETCH(bool, filled);
    QFETCH(bool, after);
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    if (present == QLatin1String("edit"))
        QVERIFY(AddEditWithVerb(program()));
    // The older verb is written key by key, because AddEditWithVerb writes the current one.
    if (present == QLatin1String("view"))
        QVERIFY(RegWriteString(QString(), program() + QStringLiteral(" \"%1\""), kOldVerbCommand,
                               RegRoot::ClassesRoot));
    if (fault == Fault::Denied)
        form.settings().noRegistryWrite.value = QStringLiteral("1");
    if (fault == Fault::Failed)
        blockFolder(folders->data() + QStringLiteral("/applications"));
    bool seenFilled = !filled, seenAfter = !after;
    runOptions(form, [&](TformOptions *d) {
        seenFilled = d->checkAll->isChecked();
        // click() toggles the box and sends its signals like a user's click. After a fault the
        // dialog has to turn the box back itself, which the next line sees while it is still open.
        d->checkAll->click();
        seenAfter = d->checkAll->isChecked();
        d->btnCancel->click();
    });
    QCOMPARE(seenFilled, filled);
    QCOMPARE(seenAfter, after);
    // Asks the shell itself, so a box that looks right over a wrong state does not pass.
    QCOMPARE(HasEditWithVerb(), after);
    if (fault == Fault::None) {
        QVERIFY2(boxes->shown.isEmpty(), qPrintable(boxTexts().join('|')));
        // After ticking, the command is the program followed by "%1" in quotes, the placeholder
        // for the file; the quotes keep a path with spaces in one piece. After unticking the value
        // has to be gone.
        QCOMPARE(hiveValue(kVerbCommand, QString()),
                 after ? program() + QStringLiteral(" \"%1\"") : QStringLiteral("<none>"));
        QCOMPARE(hiveValue(kOldVerbCommand, QString()), QStringLiteral("<none>"));
    } else {
        QCOMPARE(boxTexts(), QStringList{reason(fault)});
    }
}

void TestOptionsShell::newMenuBox_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("after");
    QTest::newRow("tick") << false << Fault::None << true;
    QTest::newRow("untick") << true << Fault::None << false;
    QTest::newRow("untick, writes denied") << true << Fault::Denied << true;
    QTest::newRow("tick, write failed") << false << Fault::Failed << false;
}

void TestOptionsShell::newMenuBox()
{
    QFETCH(bool, present);
    QFETCH(Fault, fault);
    QFETCH(bool, after);
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    const QString txt = QStringLiteral("txt");
    // Created before the fault is set, since adding the entry is a write too.
    if (present)
        QVERIFY(AddShellNewEntry(txt));
    if (fault == Fault::Denied)
        form.settings().noRegistryWrite.value = QStringLiteral("1");
    // The entry is a file in the Templates folder of the home directory, so this is the folder to
    // block here, not "applications".
    if (fault == Fault::Failed)
        blockFolder(folders->home() + QStringLiteral("/Templates"));
    bool seenFilled = !present, seenAfter = !after;
    runOptions(form, [&](TformOptions *d) {
        seenFilled = d->shellNewTxt->isChecked();
        d->shellNewTxt->click();
        seenAfter = d->shellNewTxt->isChecked();
        d->btnCancel->click();
    });
    QCOMPARE(seenFilled, present);
    QCOMPARE(seenAfter, after);
    QCOMPARE(HasShellNewEntry(txt), after);
    // Checks the template file as well as HasShellNewEntry, so the two cannot disagree about the
    // entry.
    QCOMPARE(QFileInfo::exists(folders->home() + QStringLiteral("/Templates/TXT file.txt")), after);
    if (fault == Fault::None)
        QVERIFY2(boxes->shown.isEmpty(), qPrintable(boxTexts().join('|')));
    else
        QCOMPARE(boxTexts(), QStringList{reason(fault)});
}

void TestOptionsShell::newMenuSettingStoredOnlyByOk()
{
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    QVERIFY(AddShellNewEntry(QStringLiteral("txt")));
    runOptions(form, [&](TformOptions *d) {
        d->shellNewTxt->click(); // off, at once
        d->btnCancel->click();
    });
    QVERIFY(!HasShellNewEntry(QStringLiteral("txt")));
    // The click removed the entry at once, but Cancel leaves the setting at "1". Here the shell
    // and the stored setting differ on purpose.
    QCOMPARE(form.settings().shellNewTxtFile.value, QStringLiteral("1"));
    // Nothing is clicked but OK. The box was filled from the real state, which is now off, so OK
    // stores "0".
    runOptions(form, [&](TformOptions *d) { d->btnOK->click(); });
    QCOMPARE(stored(form, QStringLiteral("shellNewTxtFile")), QStringLiteral("0"));
}

// A code selects its row in the list: ENG is row 0, DEU row 2 and SVE row 8. A code without an
// exact match, such as "deu", selects nothing but still counts as the user's own choice, not as
// automatic.
void TestOptionsShell::languagePageFills_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<int>("selectedRow"); // -1: none
    QTest::newRow("auto") << "auto" << true << -1;
    QTest::newRow("German") << "DEU" << false << 2;
    QTest::newRow("English") << "ENG" << false << 0;
    QTest::newRow("Swedish") << "SVE" << false << 8;
    QTest::newRow("a code no row has") << "XYZ" << false << -1;
    QTest::newRow("codes compare exactly") << "deu" << false << -1;
}

void TestOptionsShell::languagePageFills()
{
    QFETCH(QString, choice);
    QFETCH(bool, automatic);
    QFETCH(int, selectedRow);
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    form.SetSetting(form.settings().languageSelect, choice);
    bool autoChecked = !automatic, listEnabled = automatic, grid = automatic;
    QList<int> rows;
    QStringList shown;
    runOptions(form, [&](TformOptions *d) {
        autoChecked = d->localizeAuto->isChecked();
        // Inside the lambda a failed QCOMPARE returns only from the lambda. The test is marked as
        // failed all the same, and the dialog is still ended in the usual way.
        QCOMPARE(d->localizeUserSelect->isChecked(), !automatic);
        listEnabled = d->languagesList->isEnabled();
        grid = d->languagesList->showGrid();
        for (int i = 0; i < d->languagesList->rowCount(); ++i) {
            shown << d->languagesList->item(i, 0)->text();
            // The first column's cell stands for its row. Collecting the row numbers in a list
            // also catches more than one selected row.
            if (d->languagesList->item(i, 0)->isSelected())
                rows << i;
        }
    });
    QCOMPARE(autoChecked, automatic);
    // With automatic choice the list is disabled and loses its grid lines; both have to follow the
    // same switch.
    QCOMPARE(listEnabled, !automatic);
    QCOMPARE(grid, !automatic);
    QCOMPARE(rows, selectedRow < 0 ? QList<int>() : QList<int>{selectedRow});
    QCOMPARE(shown.size(), 9);
    QCOMPARE(shown.at(1), QString::fromUtf8("Chinese (\u7b80\u4f53\u4e2d\u6587)"));
    QCOMPARE(shown.at(5), QString::fromUtf8("Portuguise (Portugu\u00eas)"));
}

void TestOptionsShell::languageSteps_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("pick");       // "auto", "user" (the click alone), a row number, "keep"
    QTest::addColumn<bool>("fileExists");    // orvane.DEU beside the program
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("box");        // "info", "missing" or ""
    // The click alone is enough: no row was selected under "auto", and switching to the user's
    // choice then picks English. English is expected to give the plain notice with no language
    // file present.
    QTest::newRow("let me select: English") << "auto" << "user" << false << "ENG" << "info";
    QTest::newRow("German with its file") << "auto" << "2" << true << "DEU" << "info";
    // A missing file brings an error box but does not undo the choice: DEU is stored either way.
    QTest::newRow("German without its file") << "auto" << "2" << false << "DEU" << "missing";
    QTest::newRow("German unchanged") << "DEU" << "keep" << true << "DEU" << "";
    QTest::newRow("back to automatic") << "DEU" << "auto" << true << "auto" << "info";
    QTest::newRow("automatic unchanged") << "auto" << "keep" << false << "auto" << "";
    QTest::newRow("unknown code, nothing selected") << "XYZ" << "keep" << false << "XYZ" << "";
}

void TestOptionsShell::languageSteps()
{
    QFETCH(QString, before);
    QFETCH(QString, pick);
    QFETCH(bool, fileExists);
    QFETCH(QString, after);
    QFETCH(QString, box);
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    form.SetSetting(form.settings().languageSelect, before);
    // The form supplies the path, so the file is put exactly where the program will look, and the
    // same path can be expected in the error text.
    const QString languageFile = form.languageFilePath(QStringLiteral("DEU"));
    // The content is no real translation. These rows depend only on whether the file exists.
    if (fileExists)
        QVERIFY(writeBytes(languageFile, QByteArray("qm")));
    runOptions(form, [&](TformOptions *d) {
        if (pick == QLatin1String("auto")) {
            d->localizeAuto->click();
        } else if (pick == QLatin1String("user")) {
            d->localizeUserSelect->click();
        } else if (pick != QLatin1String("keep")) {
            // The list is enabled only under the user's choice, so that comes first. The pick is a
            // row number: "2" selects German.
            d->localizeUserSelect->click();
            d->languagesList->selectRow(pick.toInt());
        }
        d->btnOK->click();
    });
    QCOMPARE(form.settings().languageSelect.value, after);
    if (after != before)
        QCOMPARE(stored(form, QStringLiteral("languageSelect")), after);
    // The override follows the choice (none for automatic).
    QCOMPARE(hiveValue(QString::fromLatin1(kLocaleOverrideKey), program(), RegRoot::CurrentUser),
             after == QLatin1String("auto") ? QStringLiteral("<none>") : after);
    const QString changeLang = MessageText(Msg::string_changeLang);
    if (box.isEmpty()) {
        QVERIFY2(boxes->shown.isEmpty(), qPrintable(boxTexts().join('|')));
    } else if (box == QLatin1String("info")) {
        QCOMPARE(boxTexts(), QStringList{changeLang});
        QCOMPARE(boxes->shown.at(0).icon, platform::MessageIcon::Information);
    } else {
        // The error takes the place of the change notice and does not follow it. Its text is the
        // message, the path on its own line, a blank line and the tips.
        QCOMPARE(boxTexts(), QStringList{MessageText(Msg::string_langFileMissing) + "\n"
                                         + languageFile + "\n\n"
                                         + MessageText(Msg::string_langErrTips)});
        QCOMPARE(boxes->shown.at(0).icon, platform::MessageIcon::Error);
    }
}

void TestOptionsShell::languageErrorWhileWritesDenied_data()
{
    QTest::addColumn<bool>("change");
    QTest::newRow("unchanged: nothing to report") << false;
    QTest::newRow("changed: the reason") << true;
}

void TestOptionsShell::languageErrorWhileWritesDenied()
{
    QFETCH(bool, change);
    // The denial is in the ini file before the window opens, so it holds from the start. With the
    // settings kept in that file, they can still be saved while registry writes are refused, which
    // the last two checks rely on.
    writeIni({QStringLiteral("saveToIni=1"), QStringLiteral("currentVersion=1.63"),
              QStringLiteral("noRegistryWrite=1")});
    AppForms forms = openWindow();
    TformMain &form = *forms.main;
    QVERIFY(form.store->useIniFile);
    QVERIFY(RegistryWritesDenied());
    runOptions(form, [&](TformOptions *d) {
        QVERIFY(d->noRegistryWriteCheckbox->isChecked());
        if (change)
            d->localizeUserSelect->click(); // English, built in
        d->btnOK->click();
    });
    // Without a change of language the refused override is not worth a message, so OK has to stay
    // silent.
    if (!change) {
        QVERIFY2(boxes->shown.isEmpty(), qPrintable(boxTexts().join('|')));
        return;
    }
    // The notice comes first, then the error with its reason. The outer parentheses are needed
    // because the macro would otherwise split its arguments at the comma inside the braces.
    QCOMPARE(boxTexts(), (QStringList{MessageText(Msg::string_changeLang),
                                      MessageText(Msg::string_errorSettingLanguage) + "\n\n"
                                          + reason(Fault::Denied)}));
    // The language itself is stored although its override was refused, and the denial stays
    // switched on.
    QCOMPARE(stored(form, QStringLiteral("languageSelect")), QStringLiteral("ENG"));
    QCOMPARE(stored(form, QStringLiteral("noRegistryWrite")), QStringLiteral("1"));
}

// Provides main() with the application object the widgets need. The class with Q_OBJECT is defined
// in a .cpp file, so the moc output has to be included after it, or its meta-object code would be
// missing at link time.
QTEST_MAIN(TestOptionsShell)
#include "tst_options_shell.moc"
