#include "platform/seams.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>

namespace platform {
namespace {

class QtMessageBoxes final : public MessageBoxes {
public:
    int show(QWidget *parent, const QString &text, const QString &caption,
             MessageIcon icon, MessageButtons buttons) override
    {
        QMessageBox box(parent);
        box.setWindowTitle(caption);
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

// Qt's own file dialog with the encodings list added below the file type row.
FileDialogResult runFileDialog(QWidget *parent, const FileDialogRequest &request, bool saving)
{
    QFileDialog dialog(parent, request.title, request.folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.filters.isEmpty()) {
        dialog.setNameFilters(request.filters);
        if (request.filterIndex >= 0 && request.filterIndex < request.filters.size())
            dialog.selectNameFilter(request.filters.at(request.filterIndex));
    }
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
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
    result.path = dialog.selectedFiles().constFirst();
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
    bool choosePrinter(QWidget *parent, QPrinter &printer) override
    {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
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
Slot<Desktop, QtDesktop> &desktopSlot() { static Slot<Desktop, QtDesktop> s; return s; }
Slot<Clock, SystemClock> &clockSlot() { static Slot<Clock, SystemClock> s; return s; }

} // namespace

MessageBoxes &messageBoxes() { return boxesSlot().get(); }
FileDialogs &fileDialogs() { return filesSlot().get(); }
FontColorPrintDialogs &pickerDialogs() { return pickersSlot().get(); }
Desktop &desktop() { return desktopSlot().get(); }
Clock &clock() { return clockSlot().get(); }

void setMessageBoxes(MessageBoxes *impl) { boxesSlot().current = impl; }
void setFileDialogs(FileDialogs *impl) { filesSlot().current = impl; }
void setPickerDialogs(FontColorPrintDialogs *impl) { pickersSlot().current = impl; }
void setDesktop(Desktop *impl) { desktopSlot().current = impl; }
void setClock(Clock *impl) { clockSlot().current = impl; }

} // namespace platform
