#pragma once
// The small editor of one file-type row: the extension and whether it gets
// the NFO font. Created once and reused for every Add and Edit of the
// Options dialog; its result says which button closed it.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TformAddExtension : public QDialog {
    Q_OBJECT
public:
    // The dialog's results.
    enum Result { ResultOk = 1, ResultCancel = 2, ResultDelete = 3 };

    explicit TformAddExtension(QWidget *parent = nullptr);

    QLabel *extensionLabel = nullptr;
    QLineEdit *extensionTextBox = nullptr;
    QCheckBox *useAsciiCheckbox = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnDelete = nullptr;

    void FormShow();
    void FormClose();

    // Every way of closing ends here: the text is lowered, and a plain
    // rejection (Escape, the close box) counts as Cancel.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fitContents();
};
