/*
 * Builds the About dialog in code, fills it from the addresses in force and turns mouse clicks
 * into actions. The constructor makes the labels and calls ApplyAddresses; each showing runs
 * FormShow through showEvent, which applies the addresses again and puts in programPath and
 * programVersion, so those two must be set before the dialog is shown. A single event filter
 * serves the group box and its labels: three labels open their targets, and a click elsewhere in
 * the box accepts the dialog.
 */
#include "dialogs/form02_about.h"

#include "dialogs/program_addresses.h"
#include "platform/seams.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

TformAbout::TformAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("formAbout"));
    setWindowTitle(tr("About"));

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // The box is filtered as well as its labels, so that a click on the empty space between them
    // also closes the dialog.
    GroupBox1->installEventFilter(this);

    // Build-time texts are shown as they are, never read as markup.
    const auto label = [this](const char *name, bool centred) {
        auto *created = new QLabel(GroupBox1);
        created->setObjectName(QString::fromLatin1(name));
        created->setTextFormat(Qt::PlainText);
        if (centred)
            created->setAlignment(Qt::AlignHCenter);
        created->installEventFilter(this);
        return created;
    };
    TheIcon = label("TheIcon", true);
    // The picture comes when the box first shows: the program's icon is set
    // only once the main window has painted. Its place is kept meanwhile.
    TheIcon->setMinimumSize(48, 48);
    programLabel = label("programLabel", true);
    QFont bold = programLabel->font();
    bold.setBold(true);
    bold.setPixelSize(13);
    programLabel->setFont(bold);
    Label11 = label("Label11", true);
    Label11->setWordWrap(true);
    Label11->hide(); // designed empty
    Label12 = label("Label12", true);
    Label2 = label("Label2", false);
    Label2->setText(tr("E-mail:"));
    Label3 = label("Label3", false);
    Label4 = label("Label4", true);
    Label14 = label("Label14", true);
    Label15 = label("Label15", true);
    Label16 = label("Label16", true);
    Label16->setWordWrap(true);
    Label16->setText(tr("The ASCII fonts are built from the VGA console fonts "
                        "(u_vga16, © 2000, 2001 Dmitry Bolkhovityanov)."));
    Label10 = label("Label10", false);
    Label10->hide(); // designed empty
    Label10->removeEventFilter(this);

    // These are plain-text labels, so Qt itself opens nothing when they are clicked. The
    // underline, colour and cursor only make them look like links; eventFilter does the work.
    for (QLabel *link : {Label3, Label4, Label15}) {
        QFont font = link->font();
        font.setUnderline(true);
        link->setFont(font);
        QPalette palette = link->palette();
        // WindowText is the role a label draws its text with.
        palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
        link->setPalette(palette);
        link->setCursor(Qt::PointingHandCursor);
    }

    auto *mail = new QHBoxLayout;
    // Equal stretches on both sides keep the caption and the address together in the middle.
    mail->addStretch(1);
    mail->addWidget(Label2);
    mail->addWidget(Label3);
    mail->addStretch(1);
    auto *inside = new QVBoxLayout(GroupBox1);
    inside->addWidget(TheIcon);
    inside->addWidget(programLabel);
    inside->addWidget(Label11);
    inside->addWidget(Label12);
    inside->addSpacing(8);
    inside->addLayout(mail);
    inside->addWidget(Label4);
    inside->addSpacing(8);
    inside->addWidget(Label14);
    inside->addWidget(Label15);
    inside->addSpacing(8);
    inside->addWidget(Label16);
    inside->addWidget(Label10);
    inside->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    // A fixed box that still grows to hold a longer translation.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The minimum belongs on the group box: with SetFixedSize the layout sets the dialog's size
    // from its own hint, so a size given to the dialog would not last.
    GroupBox1->setMinimumSize(264, 232);
    ApplyAddresses();
}

void TformAbout::ApplyAddresses()
{
    const ProgramAddresses &addresses = CurrentProgramAddresses();
    // The author is looked up at run time, with its own text as the key; the built-in name is
    // marked for translation in this class's context. A name without a translation comes back
    // unchanged.
    const QString author = tr(addresses.author.toUtf8().constData());
    Label12->setText(tr("Programmed by %1").arg(author));
    // Both places are filled in one pass, so a "%2" inside the year would not be taken for a
    // place.
    Label14->setText(tr("© %1 %2").arg(addresses.year, author));

    Label3->setText(addresses.supportEmail);
    Label3->setToolTip(addresses.supportEmail);
    Label2->setVisible(!addresses.supportEmail.isEmpty());
    Label3->setVisible(!addresses.supportEmail.isEmpty());

    // The caption names the service from the address itself.
    const QUrl donation(addresses.donationUrl);
    // An address with a scheme and a host is shown by its host alone. One written without a scheme
    // parses as a bare path, its host is empty, and the whole text is shown.
    const QString service = donation.host().isEmpty() ? addresses.donationUrl : donation.host();
    Label4->setText(tr("Donate through %1").arg(service));
    Label4->setToolTip(addresses.donationUrl);
    Label4->setVisible(!addresses.donationUrl.isEmpty());

    Label15->setText(addresses.homepageUrl);
    Label15->setToolTip(addresses.homepageUrl);
    Label15->setVisible(!addresses.homepageUrl.isEmpty());
}

void TformAbout::FormShow()
{
    // The picture is looked up only while there is none, so later showings keep the first one
    // found. The order is the application's icon, then the theme's, then a standard icon of the
    // style.
    if (TheIcon->pixmap().isNull()) {
        QIcon icon = QApplication::windowIcon();
        if (icon.isNull())
            icon = QIcon::fromTheme(QStringLiteral("orvane"),
                                    style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        TheIcon->setPixmap(icon.pixmap(48, 48));
    }
    // Picks up addresses that SetProgramAddresses has replaced since the constructor ran.
    ApplyAddresses();
    TheIcon->setToolTip(programPath);
    programLabel->setText(QStringLiteral("Orvane ") + programVersion);
}

void TformAbout::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TformAbout::Label3Click()
{
    // MailUrl gives an empty URL for an empty address, and then nothing is opened.
    const QUrl url = MailUrl(CurrentProgramAddresses().supportEmail, tr("Orvane feedback"));
    if (!url.isEmpty())
        platform::desktop().openUrl(url);
}

void TformAbout::Label4Click()
{
    // Read at the click, not remembered from when the caption was set, so the target is the
    // address in force now.
    const QString &address = CurrentProgramAddresses().donationUrl;
    if (!address.isEmpty())
        platform::desktop().openUrl(QUrl(address));
}

void TformAbout::Label15Click()
{
    const QString &address = CurrentProgramAddresses().homepageUrl;
    if (!address.isEmpty())
        platform::desktop().openUrl(QUrl(address));
}

bool TformAbout::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested first because the cast is valid only for a mouse event. Whatever is not a
    // left-button release goes on to its widget as usual.
    if (event->type() != QEvent::MouseButtonRelease
        || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        return QDialog::eventFilter(watched, event);
    if (watched == Label3)
        Label3Click();
    else if (watched == Label4)
        Label4Click();
    else if (watched == Label15)
        Label15Click();
    else
        accept();
    // The release stops here. Passed on, it would be ignored by the label and offered to its
    // parent GroupBox1, whose filter would then close the dialog after a click on a link.
    return true;
}
