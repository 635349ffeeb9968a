/*
 * The About box, built in code: a fixed-size picture fills the window and labels lie over it. Five
 * link labels send their events to this form's filter, which turns a mouse release into opening an
 * address through the shell. FormCreate fills in the texts once every label exists. Showing the
 * box disables the main window and centres the box on it, and hiding it by any means enables the
 * main window again.
 */
#include "app/aboutform.h"

#include "app/programinfo.h"
#include "platform/artwork.h"
#include "platform/dialogwindow.h"
#include "platform/platform.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// A blue label with a hand cursor whose events go to `filter`; the caller gives its text, and
// `parent` owns it.
QLabel *link(QWidget *parent, const QString &name, const QRect &geometry, QObject *filter)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setStyleSheet(QStringLiteral("color: blue;"));
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(filter);
    return label;
}

} // namespace

// No Qt parent, so the box is a top-level window of its own; the main window is reached only
// through the reference kept here.
TAboutForm::TAboutForm(QWidget &mainWindow, const QString &version)
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_mainWindow(mainWindow)
    , m_version(version)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(476, 330);
    // The whole client area is a picture; the texts lie over it.
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgAbout"));
    // Comes after setFixedSize, so rect() and size() already give the final 476 by 330 and the
    // picture covers the whole client area.
    picture->setGeometry(rect());
    picture->setPixmap(AboutPicture(size()));

    labProgramName = new QLabel(this);
    labProgramName->setObjectName(QStringLiteral("labProgramName"));
    labProgramName->setGeometry(20, 30, 436, 36);
    labProgramName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont nameFont(QStringLiteral("Verdana"), 16, QFont::Bold);
    nameFont.setItalic(true);
    labProgramName->setFont(nameFont);
    labVersion = new QLabel(this);
    labVersion->setObjectName(QStringLiteral("labVersion"));
    labVersion->setGeometry(20, 70, 436, 18);
    labVersion->setAlignment(Qt::AlignRight);
    labCopyright = new QLabel(this);
    labCopyright->setObjectName(QStringLiteral("labCopyright"));
    labCopyright->setGeometry(20, 100, 436, 18);
    labCopyright->setAlignment(Qt::AlignRight);
    labVisitWebsite = new QLabel(QStringLiteral("Visit our website"), this);
    labVisitWebsite->setObjectName(QStringLiteral("labVisitWebsite"));
    labVisitWebsite->setGeometry(30, 150, 120, 18);
    // Its text, the website address, comes from FormCreate, and a click opens whatever text it
    // shows.
    labWebsite = link(this, QStringLiteral("labWebsite"), QRect(150, 150, 300, 18), this);
    QFont underlined = labWebsite->font();
    underlined.setUnderline(true);
    labWebsite->setFont(underlined);
    Label7 = new QLabel(QStringLiteral("More video converting softwares"), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setGeometry(30, 180, 200, 18);
    labMore = link(this, QStringLiteral("labMore"), QRect(232, 180, 60, 18), this);
    labMore->setText(QStringLiteral("(More)"));
    // Label8 to Label10 pair with entries 0 to 2 of both the product names and the product
    // addresses.
    Label8 = link(this, QStringLiteral("Label8"), QRect(50, 204, 300, 18), this);
    Label9 = link(this, QStringLiteral("Label9"), QRect(50, 226, 300, 18), this);
    Label10 = link(this, QStringLiteral("Label10"), QRect(50, 248, 300, 18), this);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(376, 288, 80, 26);
    connect(btnOK, &QPushButton::clicked, this, &TAboutForm::btnOKClick);
    // Nothing to cancel: Escape closes as OK does.
    BindDialogKeys(this, &m_mainWindow, btnOK, [this] { btnOKClick(); });
    MakeMainWindowDialog(this, &m_mainWindow);
    // Last, because it sets the texts of the labels created above.
    FormCreate();
}

void TAboutForm::FormCreate()
{
    using namespace ProgramInfo;
    labProgramName->setText(ProductName);
    labVersion->setText(QStringLiteral("Version ") + m_version);
    labCopyright->setText(QStringLiteral("Copyright (C) %1 %2").arg(ProductYear, CompanyName));
    labWebsite->setText(WebsiteUrl);
    QLabel *products[] = {Label8, Label9, Label10};
    // value(i) gives an empty text for a missing entry, so with fewer than three names the
    // remaining labels stay blank.
    for (int i = 0; i < 3; ++i)
        products[i]->setText(OtherProductNames.value(i));
}

void TAboutForm::btnOKClick()
{
    close();
}

void TAboutForm::labWebsiteClick()
{
    Platform::ShellOpen(this, labWebsite->text());
}

void TAboutForm::labMoreClick()
{
    Platform::ShellOpen(this, ProgramInfo::MoreProductsUrl);
}

void TAboutForm::Label8Click()
{
    // The same index as the name FormCreate put on Label8.
    Platform::ShellOpen(this, ProgramInfo::OtherProductUrls.value(0));
}

void TAboutForm::Label9Click()
{
    Platform::ShellOpen(this, ProgramInfo::OtherProductUrls.value(1));
}

void TAboutForm::Label10Click()
{
    Platform::ShellOpen(this, ProgramInfo::OtherProductUrls.value(2));
}

void TAboutForm::showEvent(QShowEvent *event)
{
    // Disabled before the base class shows the box, so the main window takes no input while the
    // box is up.
    m_mainWindow.setEnabled(false);
    CentreOnMainWindow(this, &m_mainWindow);
    QWidget::showEvent(event);
}

void TAboutForm::hideEvent(QHideEvent *event)
{
    // Hiding by any means gives the main window back.
    m_mainWindow.setEnabled(true);
    QWidget::hideEvent(event);
}

bool TAboutForm::eventFilter(QObject *watched, QEvent *event)
{
    // Acts on the release, as a click does; other events and other watched objects pass straight
    // on.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == labWebsite)
            labWebsiteClick();
        else if (watched == labMore)
            labMoreClick();
        else if (watched == Label8)
            Label8Click();
        else if (watched == Label9)
            Label9Click();
        else if (watched == Label10)
            Label10Click();
    }
    // The event is never consumed: the base class's answer is returned, so the labels still handle
    // it.
    return QWidget::eventFilter(watched, event);
}
