#pragma once
// The About box: program name and version, the maker, and the links to the
// maker's e-mail, donation page and homepage (each hidden when the build
// gives no address for it). A click on any other part closes it.

#include <QDialog>

class QGroupBox;
class QLabel;

class TformAbout : public QDialog {
    Q_OBJECT
public:
    explicit TformAbout(QWidget *parent = nullptr);

    // What FormShow puts into the box; the main window sets them.
    QString programPath;
    QString programVersion;

    QGroupBox *GroupBox1 = nullptr;
    QLabel *TheIcon = nullptr;
    QLabel *programLabel = nullptr;
    QLabel *Label11 = nullptr;
    QLabel *Label12 = nullptr;   // "Programmed by ..."
    QLabel *Label2 = nullptr;    // "E-mail:"
    QLabel *Label3 = nullptr;    // the e-mail link
    QLabel *Label4 = nullptr;    // the donation link
    QLabel *Label14 = nullptr;   // maker and year
    QLabel *Label15 = nullptr;   // the homepage link
    QLabel *Label16 = nullptr;   // credit for the ASCII fonts
    QLabel *Label10 = nullptr;

    void FormShow();
    // The links: each hands its target to the desktop.
    void Label3Click();
    void Label4Click();
    void Label15Click();
    // Fills the texts and link captions from the addresses in force.
    void ApplyAddresses();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
