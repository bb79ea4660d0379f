#pragma once
// The Readme window: the readme file of the language in use, read-only.

#include <QDialog>

class QPlainTextEdit;

// programFolder + "readme_" + the language suffix + ".txt"; the suffix is
// what follows the last '.' of the language file's name ("Orvane.DEU" gives
// "DEU"), or that whole name when it has no dot or ends with one.
QString ReadMeFileName(const QString &programFolder, const QString &languageFile);

struct ReadMeText {
    bool ok = false;
    QString text;
    QString reason; // why it could not be read
};

// Reads a readme file the way documents are read: a byte-order mark first,
// then UTF-8 when the bytes are valid UTF-8, else the system code page.
ReadMeText ReadReadMeFile(const QString &path);

class TformReadMe : public QDialog {
    Q_OBJECT
public:
    explicit TformReadMe(QWidget *parent = nullptr);

    QPlainTextEdit *ReadMeMemo = nullptr;
    // The file FormActivate loads; the main window sets it before showing.
    QString readMeFile;

    // Loads readMeFile into the memo, caret and view at the top. On failure
    // the memo keeps its text and the failure is reported once, after the
    // window is up, so the report cannot start another load.
    void FormActivate();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void prepareMemo();
    bool prepared = false;
};
