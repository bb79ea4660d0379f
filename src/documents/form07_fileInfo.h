#pragma once
// The File information window: path and size of the current document.

#include "art/sauce.h"

#include <QDialog>
#include <QtGlobal>

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;

// "12 Kb (12345 byte)": whole KiB rounded down, then the exact byte count.
QString FileInfoSizeText(qint64 bytes);

class TformFileInfo : public QDialog {
    Q_OBJECT
public:
    explicit TformFileInfo(QWidget *parent = nullptr);

    QLabel *Label6 = nullptr;             // "Path:"
    QLabel *m_pathLabel = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label3 = nullptr;             // "Size: "
    QLabel *m_sizeLabel = nullptr;
    QLabel *Label4 = nullptr;             // "Created:"
    QLabel *m_dateCreatedLabel = nullptr;
    QPushButton *m_okButton = nullptr;
    // The art record's fields, shown only for a document that has one:
    // title, author, group, date, data type, width, font name, iCE colours.
    QGroupBox *SauceBox = nullptr;
    std::array<QLabel *, 8> m_sauceLabels{};

    // The record of the document the window is filled for next; none by default.
    void SetSauce(const SauceRecord *record);

    // Fills the window for `path` ("0": no file) and shows it modally.
    void ShowFileInfo(const QString &path);
    // Only fills it; ShowFileInfo shows it as well.
    void FillFileInfo(const QString &path);
    void m_okButtonClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool hasSauce = false;
    SauceRecord sauce;
    void FillSauce();
    void showPath();
};
