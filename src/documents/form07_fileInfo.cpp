/*
 * Builds a small dialog that shows a file's path, size and creation time, and the fields of its
 * art record when one was given. The widgets are made once in the constructor and refilled on each
 * call: SetSauce stores the record, FillFileInfo then writes the labels, and ShowFileInfo does
 * that and runs the dialog modally. The path label's tooltip doubles as the store of the full
 * path, from which showPath works out the shown text again when the label is resized.
 */
#include "documents/form07_fileInfo.h"

#include "documents/recent_list.h"

#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTextLayout>
#include <QVBoxLayout>

// Integer division drops the remainder, so 1023 bytes give "0 Kb (1023 byte)" and 2048 give "2 Kb
// (2048 byte)".
QString FileInfoSizeText(qint64 bytes)
{
    return TformFileInfo::tr("%1 Kb (%2 byte)").arg(bytes / 1024).arg(bytes);
}

TformFileInfo::TformFileInfo(QWidget *parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("formFileInfo"));
    setWindowTitle(tr("File information"));
    resize(356, 235);

    // Paths and names are shown as they are, never read as markup.
    const auto label = [this](const char *name, const QString &text) {
        auto *created = new QLabel(text, this);
        created->setObjectName(QString::fromLatin1(name));
        created->setTextFormat(Qt::PlainText);
        return created;
    };
    Label6 = label("Label6", tr("Path:"));
    m_pathLabel = label("m_pathLabel", QString());
    m_pathLabel->setWordWrap(true);
    m_pathLabel->setMinimumSize(291, 30);
    // Its width comes from the window, never from a long path.
    m_pathLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The label gets its real width only from the layout and changes it with the window, so its
    // resize events are watched to fit the path again.
    m_pathLabel->installEventFilter(this);
    m_pathLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pathLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Label3 = label("Label3", tr("Size: "));
    m_sizeLabel = label("m_sizeLabel", QString());
    Label4 = label("Label4", tr("Created:"));
    m_dateCreatedLabel = label("m_dateCreatedLabel", QString());
    for (QLabel *value : {m_sizeLabel, m_dateCreatedLabel})
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *facts = new QGridLayout(GroupBox1);
    facts->addWidget(Label3, 0, 0);
    facts->addWidget(m_sizeLabel, 0, 1);
    facts->addWidget(Label4, 1, 0);
    facts->addWidget(m_dateCreatedLabel, 1, 1);
    facts->setColumnStretch(1, 1);
    facts->setRowStretch(2, 1);

    m_okButton = new QPushButton(tr("OK"), this);
    m_okButton->setObjectName(QStringLiteral("m_okButton"));
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &TformFileInfo::m_okButtonClick);

    SauceBox = new QGroupBox(tr("SAUCE"), this);
    SauceBox->setObjectName(QStringLiteral("SauceBox"));
    auto *record = new QFormLayout(SauceBox);
    // Names, captions and the values in FillSauce are matched by index with m_sauceLabels, so a
    // new or moved field must change in all of them at the same position.
    const char *const names[] = {"m_sauceTitle", "m_sauceAuthor",  "m_sauceGroup", "m_sauceDate",
                                 "m_sauceType",  "m_sauceColumns", "m_sauceFont",  "m_sauceIce"};
    const QString captions[] = {tr("Title:"), tr("Author:"), tr("Group:"),     tr("Date:"),
                                tr("Data type:"), tr("Width:"), tr("Font name:"), tr("iCE colours:")};
    for (size_t i = 0; i < m_sauceLabels.size(); ++i) {
        m_sauceLabels[i] = label(names[i], QString());
        m_sauceLabels[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        record->addRow(captions[i], m_sauceLabels[i]);
    }
    SauceBox->hide();

    auto *path = new QHBoxLayout;
    path->addWidget(Label6, 0, Qt::AlignTop);
    path->addWidget(m_pathLabel, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(path);
    layout->addWidget(GroupBox1, 1);
    layout->addWidget(SauceBox);
    layout->addLayout(buttons);
}

void TformFileInfo::FillFileInfo(const QString &path)
{
    // Everything is emptied first, so that an early return below leaves no facts of the file shown
    // before.
    m_pathLabel->clear();
    m_pathLabel->setToolTip(QString());
    m_sizeLabel->clear();
    m_dateCreatedLabel->clear();
    // Comes before the test for "0", so a document without a file still shows its record.
    FillSauce();
    if (path == QLatin1String("0")) {
        setWindowTitle(tr("File information"));
        return;
    }
    setWindowTitle(ShortFileName(path, -1));
    // Must precede showPath, which takes the path from the tooltip.
    m_pathLabel->setToolTip(path);
    showPath();
    // Facts from the file system only: opening the file would block on a
    // pipe and hold a handle that a save might meet.
    const QFileInfo info(path);
    // A missing file, a folder or a pipe keeps its name and path on show, with size and date
    // blank.
    if (!info.isFile())
        return;
    m_sizeLabel->setText(FileInfoSizeText(info.size()));
    // Not every file system records a creation time; the date is then invalid and the label stays
    // empty.
    const QDateTime born = info.birthTime();
    if (born.isValid())
        m_dateCreatedLabel->setText(QLocale().toString(born, QLocale::ShortFormat));
}

// The path wraps where the label's word wrap can break it; a part too wide
// for a line of its own makes the label show it elided in the middle
// instead. The whole path is always in its tooltip.
void TformFileInfo::showPath()
{
    const QString path = m_pathLabel->toolTip();
    const int room = m_pathLabel->contentsRect().width();
    QTextLayout layout(path, m_pathLabel->font(), m_pathLabel);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    bool fits = true;
    layout.beginLayout();
    // Word wrap cannot break a word wider than the line, so its natural width exceeds the room:
    // with 291 pixels of room, a part 400 wide sets fits to false, which ends the loop and elides
    // the path.
    for (QTextLine line = layout.createLine(); line.isValid() && fits; line = layout.createLine()) {
        line.setLineWidth(room);
        fits = line.naturalTextWidth() <= room;
    }
    layout.endLayout();
    m_pathLabel->setText(fits ? path
                              : QFontMetrics(m_pathLabel->font()).elidedText(path, Qt::ElideMiddle, room));
}

bool TformFileInfo::eventFilter(QObject *watched, QEvent *event)
{
    // An empty tooltip means no file, so there is nothing to fit.
    if (watched == m_pathLabel && event->type() == QEvent::Resize && !m_pathLabel->toolTip().isEmpty())
        showPath();
    return QDialog::eventFilter(watched, event);
}

void TformFileInfo::SetSauce(const SauceRecord *record)
{
    // The record is copied, so the caller's pointer need not outlive the call; null also resets
    // the copy to a blank record.
    hasSauce = record != nullptr;
    sauce = record ? *record : SauceRecord();
}

void TformFileInfo::FillSauce()
{
    SauceBox->setVisible(hasSauce);
    for (QLabel *value : m_sauceLabels)
        value->clear();
    if (!hasSauce)
        return;
    // A width that is not positive is shown as blank instead of a number.
    const int columns = sauce.columns();
    const QString values[] = {sauce.title,
                              sauce.author,
                              sauce.group,
                              sauce.dateText(),
                              sauce.dataTypeText(),
                              columns > 0 ? QString::number(columns) : QString(),
                              sauce.fontName,
                              sauce.iceColors() ? tr("Yes") : tr("No")};
    for (size_t i = 0; i < m_sauceLabels.size(); ++i)
        m_sauceLabels[i]->setText(values[i]);
}

void TformFileInfo::ShowFileInfo(const QString &path)
{
    FillFileInfo(path);
    exec();
}

void TformFileInfo::m_okButtonClick()
{
    accept();
}
