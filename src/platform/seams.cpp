#include "platform/seams.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

namespace platform {
namespace {

class QtMessageBoxes final : public MessageBoxes {
public:
    int show(QWidget *parent, const QString &text, const QString &caption,
             MessageIcon icon, MessageButtons buttons) override
    {
        QMessageBox box(parent);
        box.setWindowTitle(caption);
        // Messages carry file names and line breaks; Qt would guess rich text
        // from a name like "<b>x.nfo", drop the tag and join the lines.
        box.setTextFormat(Qt::PlainText);
        box.setText(text);
        switch (icon) {
        case MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
        case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MessageIcon::None: break;
        }
        switch (buttons) {
        case MessageButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MessageButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case MessageButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        }
        switch (box.exec()) {
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        case QMessageBox::Cancel: return IDCANCEL;
        default: return buttons == MessageButtons::Ok ? IDOK : IDCANCEL;
        }
    }
};

// The open dialog takes a name as typed, whether or not it has an extension
// or matches the chosen file type, as the designed dialog does. Qt's own
// dialog would add the default suffix to any name without a dot ("README"
// becomes "README.nfo", not found) and keeps its Open button disabled for a
// file that the file type hides from the list. Here the suffix is only the
// fallback for a name that does not exist while the suffixed one does
// ("readme" opens readme.nfo), and the button stays usable for every typed
// name that is a file.
class OpenFileDialog : public QFileDialog {
public:
    OpenFileDialog(QWidget *parent, const QString &caption, const QString &folder,
                   const QString &fallbackSuffix)
        : QFileDialog(parent, caption, folder), fallbackSuffix(fallbackSuffix)
    {
    }

    // Call once the dialog's own widgets exist (the non-native option is set).
    void keepOpenButtonForTypedFiles()
    {
        auto *buttons = findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        openButton = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
        if (!openButton)
            return;
        openButton->installEventFilter(this);
        // Runs after the dialog's own check of the same change.
        if (auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            connect(name, &QLineEdit::textChanged, this, [this] { enableForTypedFiles(); });
    }

    void accept() override
    {
        chosen.clear();
        const QStringList typed = selectedFiles();
        if (typed.size() == 1) {
            const QString path = fileToOpen(typed.constFirst());
            if (!path.isEmpty() && path != typed.constFirst()) {
                // Qt's own accept would look for the name as typed.
                chosen = path;
                QDialog::accept();
                return;
            }
        }
        QFileDialog::accept();
    }

    // The file chosen once the dialog has been accepted.
    QString chosenFile() const
    {
        return chosen.isEmpty() ? selectedFiles().value(0) : chosen;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == openButton && event->type() == QEvent::EnabledChange)
            enableForTypedFiles();
        return QFileDialog::eventFilter(watched, event);
    }

private:
    // The file a typed name stands for; empty when there is none.
    QString fileToOpen(const QString &typed) const
    {
        const QFileInfo name(typed);
        if (name.isFile())
            return typed;
        const QString suffixed = typed + QLatin1Char('.') + fallbackSuffix;
        if (!fallbackSuffix.isEmpty() && !name.exists() && name.suffix().isEmpty()
            && QFileInfo(suffixed).isFile())
            return suffixed;
        return QString();
    }

    void enableForTypedFiles()
    {
        if (!openButton || openButton->isEnabled())
            return;
        const QStringList typed = selectedFiles();
        if (typed.isEmpty())
            return;
        for (const QString &file : typed) {
            if (fileToOpen(file).isEmpty())
                return;
        }
        openButton->setEnabled(true);
    }

    QString fallbackSuffix;
    QString chosen;
    QPointer<QPushButton> openButton;
};

// Qt's own file dialog with the encodings list added below the file type row.
FileDialogResult runFileDialog(QWidget *parent, const FileDialogRequest &request, bool saving)
{
    std::unique_ptr<QFileDialog> owned;
    if (saving)
        owned = std::make_unique<QFileDialog>(parent, request.title, request.folder);
    else
        owned = std::make_unique<OpenFileDialog>(parent, request.title, request.folder,
                                                 request.defaultSuffix);
    QFileDialog &dialog = *owned;
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!saving)
        static_cast<OpenFileDialog &>(dialog).keepOpenButtonForTypedFiles();
    if (!request.filters.isEmpty()) {
        dialog.setNameFilters(request.filters);
        if (request.filterIndex >= 0 && request.filterIndex < request.filters.size())
            dialog.selectNameFilter(request.filters.at(request.filterIndex));
    }
    if (saving) {
        // A name typed without an extension gets the one of the file type
        // chosen at that moment, so the suffix follows every change of type.
        const auto followType = [&dialog, &request](const QString &filter) {
            const QString suffix = NameFilterSuffix(filter);
            dialog.setDefaultSuffix(suffix.isEmpty() ? request.defaultSuffix : suffix);
        };
        followType(dialog.selectedNameFilter());
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followType);
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);

    QComboBox *encodings = nullptr;
    if (!request.encodings.isEmpty()) {
        if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
            const int row = grid->rowCount();
            auto *label = new QLabel(QFileDialog::tr("Encoding:"), &dialog);
            encodings = new QComboBox(&dialog);
            encodings->addItems(request.encodings);
            encodings->setCurrentIndex(request.encodingIndex);
            label->setBuddy(encodings);
            grid->addWidget(label, row, 0);
            grid->addWidget(encodings, row, 1);
        }
    }

    FileDialogResult result;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return result;
    result.accepted = true;
    result.path = saving ? dialog.selectedFiles().constFirst()
                         : static_cast<OpenFileDialog &>(dialog).chosenFile();
    result.filterIndex = request.filters.indexOf(dialog.selectedNameFilter());
    result.encodingIndex = encodings ? encodings->currentIndex() : request.encodingIndex;
    return result;
}

class QtFileDialogs final : public FileDialogs {
public:
    FileDialogResult open(QWidget *parent, const FileDialogRequest &request) override
    {
        return runFileDialog(parent, request, false);
    }
    FileDialogResult save(QWidget *parent, const FileDialogRequest &request) override
    {
        return runFileDialog(parent, request, true);
    }
};

// The print job prints every page of the whole text in order with its own
// margins, so Qt's print dialog must not offer what the job would ignore:
// the page range and page set, the reverse order, the margins of the page
// setup, and, for a PDF file, two-sided printing and the print server's job
// options. Qt names these parts, and shows some of them again whenever the
// dialog is shown, so they are hidden each time the dialog or its printer
// properties come up. A part not found by its name stays as Qt shows it.
class UnhonouredChoices final : public QObject {
public:
    explicit UnhonouredChoices(QPrintDialog &dialog) : dialog(dialog)
    {
        qApp->installEventFilter(this);
        if (auto *targets = dialog.findChild<QComboBox *>(QStringLiteral("printers")))
            connect(targets, &QComboBox::currentIndexChanged, this, [this] { hideInPrintDialog(); });
    }
    ~UnhonouredChoices() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            if (watched == &dialog)
                hideInPrintDialog();
            else if (qstrcmp(watched->metaObject()->className(), "QPrintPropertiesDialog") == 0)
                hideInProperties(static_cast<QWidget *>(watched));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPrintDialog &dialog;

    // Only the PDF file has an output file to name.
    bool toPdfFile() const
    {
        const auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
        return name && name->isEnabled();
    }
    void hideInPrintDialog()
    {
        for (const char *name : {"gbPrintRange", "reverse"}) {
            if (auto *part = dialog.findChild<QWidget *>(QLatin1String(name)))
                part->hide();
        }
        if (auto *duplex = dialog.findChild<QWidget *>(QStringLiteral("duplex")))
            duplex->setVisible(!toPdfFile());
    }
    void hideInProperties(QWidget *properties)
    {
        if (auto *margin = properties->findChild<QWidget *>(QStringLiteral("topMargin"))) {
            if (QWidget *margins = margin->parentWidget(); margins && margins->objectName() != QLatin1String("pageSetup"))
                margins->hide();
        }
        if (!toPdfFile())
            return;
        auto *tabs = properties->findChild<QTabWidget *>(QStringLiteral("tabs"));
        auto *job = properties->findChild<QWidget *>(QStringLiteral("QCupsJobWidget"));
        if (tabs && job) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->widget(i) == job || tabs->widget(i)->isAncestorOf(job))
                    tabs->setTabVisible(i, false);
            }
        }
    }
};

class QtPickerDialogs final : public FontColorPrintDialogs {
public:
    bool chooseFont(QWidget *parent, QFont &font) override
    {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, parent);
        if (ok)
            font = chosen;
        return ok;
    }
    bool chooseColor(QWidget *parent, QColor &color) override
    {
        const QColor chosen = QColorDialog::getColor(color, parent);
        if (!chosen.isValid())
            return false;
        color = chosen;
        return true;
    }
    bool choosePrinter(QWidget *parent, QPrinter &printer, const QString &pdfFileName) override
    {
        // Without printers the printer writes PDF already, so naming the file
        // does not change the choice the dialog opens with.
        if (printer.outputFormat() == QPrinter::PdfFormat && !pdfFileName.isEmpty())
            printer.setOutputFileName(pdfFileName);
        QPrintDialog dialog(&printer, parent);
        // The whole text is printed; the file entry is the only target on a
        // desktop without printers.
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
        // With a real printer chosen, Qt would propose a name in the working
        // folder for the file entry and offers no call to change it; its
        // field is found by name, and missing it only loses the proposal.
        if (printer.outputFormat() == QPrinter::NativeFormat && !pdfFileName.isEmpty()) {
            if (auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("filename")))
                name->setText(pdfFileName);
        }
        const UnhonouredChoices offerOnlyWhatIsHonoured(dialog);
        return dialog.exec() == QDialog::Accepted;
    }
};

class QtPrinters final : public Printers {
public:
    bool canPrint() override
    {
        const QPrinter probe;
        return probe.isValid();
    }
    QStringList installedPrinters() override { return QPrinterInfo::availablePrinterNames(); }
};

class QtDesktop final : public Desktop {
public:
    bool openUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }
};

class SystemClock final : public Clock {
public:
    QDateTime now() override { return QDateTime::currentDateTime(); }
};

template <typename Iface, typename Real>
struct Slot {
    Real real;
    Iface *current = nullptr;
    Iface &get() { return current ? *current : real; }
};

Slot<MessageBoxes, QtMessageBoxes> &boxesSlot() { static Slot<MessageBoxes, QtMessageBoxes> s; return s; }
Slot<FileDialogs, QtFileDialogs> &filesSlot() { static Slot<FileDialogs, QtFileDialogs> s; return s; }
Slot<FontColorPrintDialogs, QtPickerDialogs> &pickersSlot() { static Slot<FontColorPrintDialogs, QtPickerDialogs> s; return s; }
Slot<Printers, QtPrinters> &printersSlot() { static Slot<Printers, QtPrinters> s; return s; }
Slot<Desktop, QtDesktop> &desktopSlot() { static Slot<Desktop, QtDesktop> s; return s; }
Slot<Clock, SystemClock> &clockSlot() { static Slot<Clock, SystemClock> s; return s; }

} // namespace

QString NameFilterSuffix(const QString &filter)
{
    // Qt reads the patterns inside the last parentheses of a name filter.
    const int open = filter.lastIndexOf(QLatin1Char('('));
    const int close = filter.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return QString();
    const QStringList patterns =
        filter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (patterns.size() != 1 || !patterns.front().startsWith(QLatin1String("*.")))
        return QString();
    const QString suffix = patterns.front().mid(2);
    if (suffix.isEmpty() || suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?')))
        return QString();
    return suffix;
}

MessageBoxes &messageBoxes() { return boxesSlot().get(); }
FileDialogs &fileDialogs() { return filesSlot().get(); }
FontColorPrintDialogs &pickerDialogs() { return pickersSlot().get(); }
Printers &printers() { return printersSlot().get(); }
Desktop &desktop() { return desktopSlot().get(); }
Clock &clock() { return clockSlot().get(); }

void setMessageBoxes(MessageBoxes *impl) { boxesSlot().current = impl; }
void setFileDialogs(FileDialogs *impl) { filesSlot().current = impl; }
void setPickerDialogs(FontColorPrintDialogs *impl) { pickersSlot().current = impl; }
void setPrinters(Printers *impl) { printersSlot().current = impl; }
void setDesktop(Desktop *impl) { desktopSlot().current = impl; }
void setClock(Clock *impl) { clockSlot().current = impl; }

} // namespace platform
