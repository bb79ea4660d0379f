#pragma once
// Everything that would block a test or reach the desktop goes through one of
// these small interfaces. The real Qt implementation is installed by default;
// tests install scripted ones with ScopedSeam.

#include <QDateTime>
#include <QFont>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QWidget;
class QPrinter;

namespace platform {

// Button codes as the message-box routine returns them.
enum MessageButton { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

enum class MessageIcon { None, Error, Warning, Information, Question };
enum class MessageButtons { Ok, YesNo, YesNoCancel };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual int show(QWidget *parent, const QString &text, const QString &caption,
                     MessageIcon icon, MessageButtons buttons) = 0;
};

struct FileDialogRequest {
    QString title;
    QString folder;          // initial folder
    QString fileName;        // suggested name (Save As)
    QStringList filters;     // "Text files (*.txt)" ...
    int filterIndex = 0;     // 0-based
    // Without dot. Save As: added to a name typed without an extension when
    // the chosen file type names no single extension of its own ("All
    // files"); the other types add theirs. Open: tried after the name as
    // typed, when only the name with it exists.
    QString defaultSuffix;
    QStringList encodings;   // the encodings list, by position
    int encodingIndex = 0;
};

struct FileDialogResult {
    bool accepted = false;
    QString path;
    int filterIndex = 0;
    int encodingIndex = 0;
};

// The extension of a name filter with one "*.ext" pattern ("nfo file (*.nfo)"
// gives "nfo"); empty for any other filter.
QString NameFilterSuffix(const QString &filter);

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual FileDialogResult open(QWidget *parent, const FileDialogRequest &request) = 0;
    virtual FileDialogResult save(QWidget *parent, const FileDialogRequest &request) = 0;
};

class FontColorPrintDialogs {
public:
    virtual ~FontColorPrintDialogs() = default;
    // false when cancelled
    virtual bool chooseFont(QWidget *parent, QFont &font) = 0;
    virtual bool chooseColor(QWidget *parent, QColor &color) = 0;
    // The printer, copies and collation; "Print to File (PDF)" stays offered
    // and proposes pdfFileName.
    virtual bool choosePrinter(QWidget *parent, QPrinter &printer, const QString &pdfFileName) = 0;
};

class Printers {
public:
    virtual ~Printers() = default;
    // False when nothing can be printed at all, not even to a PDF file.
    virtual bool canPrint() = 0;
    // The installed printers; none is the normal case on a desktop without any.
    virtual QStringList installedPrinters() = 0;
};

class Desktop {
public:
    virtual ~Desktop() = default;
    virtual bool openUrl(const QUrl &url) = 0;
    // Starts a program with an argument list, never through a shell.
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() = 0;
};

MessageBoxes &messageBoxes();
FileDialogs &fileDialogs();
FontColorPrintDialogs &pickerDialogs();
Printers &printers();
Desktop &desktop();
Clock &clock();

// Installing nullptr brings the real implementation back.
void setMessageBoxes(MessageBoxes *impl);
void setFileDialogs(FileDialogs *impl);
void setPickerDialogs(FontColorPrintDialogs *impl);
void setPrinters(Printers *impl);
void setDesktop(Desktop *impl);
void setClock(Clock *impl);

// Installs a scripted implementation for the lifetime of the guard.
template <typename Iface, void (*Setter)(Iface *)>
class ScopedSeam {
public:
    explicit ScopedSeam(Iface *impl) { Setter(impl); }
    ~ScopedSeam() { Setter(nullptr); }
    ScopedSeam(const ScopedSeam &) = delete;
    ScopedSeam &operator=(const ScopedSeam &) = delete;
};

} // namespace platform
