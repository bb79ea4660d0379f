/*
 * Checks which path and file type come back from the open and save dialogs for a given typed name.
 * Each test fills a request, calls driveDialog to arrange the input, and only then makes the
 * blocking open or save call, during which the arranged steps run. That order matters, because the
 * call returns only when the dialog closes. A refusal string owned by the test carries back what
 * went wrong inside the dialog.
 */
#include "documents/document_rules.h"
#include "platform/seams.h"
#include "support/modal_driver.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// The real Qt file dialogs, driven as a user would: type a name, pick a file
// type, press the dialog's button.
class TestFileDialogs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void openTakesTheNameAsTyped_data();
    void openTakesTheNameAsTyped();
    void saveAddsTheChosenTypesExtension_data();
    void saveAddsTheChosenTypesExtension();

private:
    std::unique_ptr<QTemporaryDir> dir;
    // Fills in the dialog once it shows; `pick` >= 0 chooses that file type.
    void driveDialog(const QString &typed, int pick, bool typeFirst, QString *refusal);
};

namespace {

QStringList openFilters()
{
    // Labels and patterns alternate between the bars, and a file type's index counts such pairs
    // from 0.
    return QtNameFilters(QStringLiteral(
        "All text files (*.nfo, *.diz, *.txt)|*.nfo; *.diz; *.txt|Info files (*.nfo, *.diz)|*.nfo; "
        "*.diz|Text files (*.txt)|*.txt|All files (*.*)|*.*"));
}

QStringList saveFilters()
{
    // The save rows refer to these by index: 0 is txt, 1 nfo, 2 diz and 3 all files.
    return QtNameFilters(QStringLiteral(
        "Text file (*.txt)|*.txt|nfo file (*.nfo)|*.nfo|diz file (*.diz)|*.diz|All files (*.*)|*.*"));
}

void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("text\r\n");
}

} // namespace

void TestFileDialogs::init()
{
    // Runs before each row. Replacing the pointer deletes the previous folder with its files, so
    // no row can find a file left by an earlier one.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestFileDialogs::driveDialog(const QString &typed, int pick, bool typeFirst, QString *refusal)
{
    // The steps run after driveDialog has returned, so its arguments are captured by value. The
    // refusal pointer must stay valid until the dialog closes, which holds because the test waits
    // in open or save meanwhile.
    WhenModalShows<QFileDialog>([=](QFileDialog *dialog) {
        // These are the object names Qt's own widget dialog gives its children. If one is not
        // found, the dialog is rejected so that the waiting call returns instead of hanging.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        if (!name || !types || !buttons) {
            dialog->reject();
            return;
        }
        // Picked with the arrow keys, which announce the pick as a click in
        // the list does.
        const auto choose = [&] {
            while (pick >= 0 && types->currentIndex() != pick) {
                // A key press that does not move the selection ends the loop, which would
                // otherwise never finish for an index the list does not have.
                const int before = types->currentIndex();
                QTest::keyClick(types, pick > before ? Qt::Key_Down : Qt::Key_Up);
                if (types->currentIndex() == before)
                    break;
            }
        };
        if (!typeFirst)
            choose();
        // Typed in the name field, which keeps the focus.
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog)) {
            *refusal = QStringLiteral("the dialog never became the active window");
            dialog->reject();
            return;
        }
        name->setFocus();
        name->setText(typed);
        if (typeFirst)
            choose();

        // A refusal of the dialog's own ("File not found") is noted and
        // closed, and the dialog cancelled.
        QPointer<QFileDialog> guard(dialog);
        // A message box raised by the accept button runs its own event loop inside click(), so
        // nothing after the click could close it. A timer still fires in that loop, and as the
        // dialog's child it ends with the dialog.
        auto *watch = new QTimer(dialog);
        QObject::connect(watch, &QTimer::timeout, dialog, [=] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                *refusal = box->text();
                box->close();
                // The reject waits for a later turn of the event loop, so that the box can finish
                // closing first. The guarded pointer drops the call if the dialog is already gone.
                QTimer::singleShot(0, guard, [guard] { guard->reject(); });
            }
        });
        watch->start(10);

        QAbstractButton *accept = nullptr;
        for (QAbstractButton *button : buttons->buttons()) {
            // Found by role and not by label, as the same code drives both the open and the save
            // dialog.
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                accept = button;
        }
        // The dialog lists its folder in the background and enables its
        // button once it knows the typed file.
        if (!accept || !QTest::qWaitFor([accept] { return accept->isEnabled(); }, 5000)) {
            *refusal = QStringLiteral("the accept button stays disabled");
            dialog->reject();
            return;
        }
        accept->click();
    });
}

void TestFileDialogs::openTakesTheNameAsTyped_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opened");   // empty: the dialog refuses
    QTest::newRow("README") << QStringList{"README"} << "README" << "README";
    // An existing file with exactly the typed name wins over the one the default suffix would lead
    // to.
    QTest::newRow("LICENSE beside LICENSE.txt") << QStringList{"LICENSE", "LICENSE.txt"} << "LICENSE"
                                                << "LICENSE";
    QTest::newRow("name and name.nfo: the name as typed") << QStringList{"readme", "readme.nfo"}
                                                          << "readme" << "readme";
    // Only when no "readme" exists does the default suffix nfo come into play.
    QTest::newRow("only name.nfo exists") << QStringList{"readme.nfo"} << "readme" << "readme.nfo";
    QTest::newRow("with extension") << QStringList{"art.diz"} << "art.diz" << "art.diz";
    QTest::newRow("missing") << QStringList{"other.nfo"} << "missing" << "";
}

void TestFileDialogs::openTakesTheNameAsTyped()
{
    QFETCH(QStringList, files);
    QFETCH(QString, typed);
    QFETCH(QString, opened);
    for (const QString &file : files)
        touch(dir->filePath(file));

    platform::FileDialogRequest request;
    request.folder = dir->path();
    request.filters = openFilters();
    request.defaultSuffix = QStringLiteral("nfo");
    QString refusal;
    // With a pick of -1 the file type is left alone, so the order flag has no effect here.
    driveDialog(typed, -1, true, &refusal);
    const platform::FileDialogResult result = platform::fileDialogs().open(nullptr, request);
    if (opened.isEmpty()) {
        QVERIFY(!result.accepted);
        // The result is also not accepted when driveDialog gives up for lack of a widget, and then
        // the text stays empty. Asking for the text tells the two apart.
        QVERIFY2(!refusal.isEmpty(), "the dialog said nothing about the missing file");
        return;
    }
    QVERIFY2(result.accepted, qPrintable(refusal));
    QCOMPARE(result.path, dir->filePath(opened));
}

void TestFileDialogs::saveAddsTheChosenTypesExtension_data()
{
    QTest::addColumn<int>("preselected");
    QTest::addColumn<int>("pick");
    QTest::addColumn<bool>("typeFirst");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    // A pick of -1 leaves the preselected type in force, and its extension is what gets added.
    QTest::newRow("text file as offered") << 0 << -1 << false << "a" << "a.txt";
    QTest::newRow("nfo file as offered") << 1 << -1 << false << "a" << "a.nfo";
    QTest::newRow("nfo file picked") << 0 << 1 << false << "a" << "a.nfo";
    QTest::newRow("diz file picked") << 0 << 2 << false << "a" << "a.diz";
    QTest::newRow("diz file picked after typing") << 0 << 2 << true << "a" << "a.diz";
    QTest::newRow("text file picked over nfo") << 1 << 0 << false << "a" << "a.txt";
    // The pattern *.* names no extension, so the request's default suffix applies, even when nfo
    // was selected before, as in the next row.
    QTest::newRow("all files: the default txt") << 0 << 3 << false << "a" << "a.txt";
    QTest::newRow("all files after nfo: the default txt") << 1 << 3 << false << "a" << "a.txt";
    // A name that already has an extension keeps it, although diz is the type picked.
    QTest::newRow("typed extension kept") << 0 << 2 << false << "a.nfo" << "a.nfo";
}

void TestFileDialogs::saveAddsTheChosenTypesExtension()
{
    QFETCH(int, preselected);
    QFETCH(int, pick);
    QFETCH(bool, typeFirst);
    QFETCH(QString, typed);
    QFETCH(QString, saved);

    platform::FileDialogRequest request;
    request.folder = dir->path();
    request.filters = saveFilters();
    request.filterIndex = preselected;
    request.defaultSuffix = QStringLiteral("txt");
    request.encodings = QStringList{"Default", "ANSI", "UTF-8 (Default Unicode)"};
    QString refusal;
    driveDialog(typed, pick, typeFirst, &refusal);
    const platform::FileDialogResult result = platform::fileDialogs().save(nullptr, request);
    QVERIFY2(result.accepted, qPrintable(refusal));
    QCOMPARE(result.path, dir->filePath(saved));
    // The index must be that of the type in force when the dialog closed: the picked one, or the
    // preselected one if nothing was picked.
    QCOMPARE(result.filterIndex, pick >= 0 ? pick : preselected);
}

// The dialogs are widgets, so this test needs the full QApplication that QTEST_MAIN sets up.
QTEST_MAIN(TestFileDialogs)
#include "tst_file_dialogs.moc"
