/*
 * Builds and runs a small modal dialog that edits one file extension and its font checkbox. The
 * three buttons, Escape and the close box all meet in done(), which reduces the outcome to one of
 * three results, lowers the text and only then lets QDialog finish. Showing refits the size,
 * places the dialog and picks the focus from the enabled state of the text box, so a caller has to
 * fill and enable the fields before it shows the dialog.
 */
#include "options/form08_extension.h"

#include "options/association_list.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kDesignedWidth = 220;
constexpr int kDesignedHeight = 111;

} // namespace

TformAddExtension::TformAddExtension(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("formAddExtension"));
    setWindowTitle(tr("File association"));
    setModal(true);

    extensionLabel = new QLabel(tr("Extension:"), this);
    extensionTextBox = new QLineEdit(this);
    extensionTextBox->setObjectName(QStringLiteral("extensionTextBox"));
    extensionTextBox->setToolTip(tr("Type the extension to associate with Orvane"));
    extensionLabel->setBuddy(extensionTextBox);
    useAsciiCheckbox = new QCheckBox(tr("Use NFO (ASCII) font"), this);
    useAsciiCheckbox->setObjectName(QStringLiteral("useAsciiCheckbox"));

    btnOk = new QPushButton(tr("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnDelete = new QPushButton(tr("Delete"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    // Enter presses OK wherever the focus is, never the button that has it.
    for (QPushButton *button : {btnOk, btnCancel, btnDelete})
        button->setAutoDefault(false);
    btnOk->setDefault(true);

    connect(btnOk, &QPushButton::clicked, this, [this] { done(ResultOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(ResultCancel); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { done(ResultDelete); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnDelete);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    layout->addWidget(extensionLabel);
    layout->addWidget(extensionTextBox);
    layout->addWidget(useAsciiCheckbox);
    layout->addLayout(buttons);
    // Fitted to its contents when it opens; laying them out now would only
    // slow the start.
    setFixedSize(kDesignedWidth, kDesignedHeight);
}

// The designed size is a lower limit, so longer translated texts widen the dialog but short ones
// don't shrink it: a needed 260 x 100 gives 260 x 111.
void TformAddExtension::fitContents()
{
    const QSize needed = layout()->totalMinimumSize();
    setFixedSize(std::max(kDesignedWidth, needed.width()), std::max(kDesignedHeight, needed.height()));
}

void TformAddExtension::FormShow()
{
    // The size has to be settled first, because adjustPosition() centres the dialog by its current
    // width and height.
    fitContents();
    if (parentWidget())
        adjustPosition(parentWidget());
    // A disabled box can't take the focus, so the checkbox gets it when the extension is fixed.
    if (extensionTextBox->isEnabled())
        extensionTextBox->setFocus(Qt::OtherFocusReason);
    else
        useAsciiCheckbox->setFocus(Qt::OtherFocusReason);
}

void TformAddExtension::FormClose()
{
    extensionTextBox->setText(AsciiLower(extensionTextBox->text()));
}

// QDialog::reject() arrives here with 0, which is none of the three results and so becomes
// ResultCancel; accept() arrives with 1, which equals ResultOk.
void TformAddExtension::done(int result)
{
    if (result != ResultOk && result != ResultDelete)
        result = ResultCancel;
    // Runs for Cancel and Delete too, and before QDialog::done(), which hides the dialog and emits
    // its signals, so listeners already find the lowered text.
    FormClose();
    QDialog::done(result);
}

void TformAddExtension::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, as when a window is restored; they skip
    // FormShow() and leave position and focus alone.
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}
