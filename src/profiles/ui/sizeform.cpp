/*
 * A small dialog that asks for a width and a height and writes them as one "WxH" text into the
 * "Video Size" value of the profile shown by the profile pane. Both boxes are checked as whole
 * numbers before anything is written: OK stores and closes, Cancel only closes. Showing the form
 * centres it on the main window and disables that window. Every non-spontaneous hide re-enables
 * the main window and, if the profile still reads "Custom Size", puts back "Original Size", so a
 * cancelled choice never leaves that placeholder behind.
 */
#include "profiles/ui/sizeform.h"

#include "base/newinifiles.h"
#include "platform/dialogwindow.h"
#include "platform/platform.h"
#include "profiles/profile.h"
#include "profiles/profileloader.h"
#include "profiles/ui/profilepane.h"

#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {

const QString VideoSize = QStringLiteral("Video Size");

// Whole numbers as the settings files read them; the text itself is what gets written.
bool IsWholeNumber(const QString &text)
{
    // Only whether parsing succeeds matters; the parsed number is thrown away, and btnOKClick
    // writes the text exactly as typed.
    int value = 0;
    return TryStrToInt(text, value);
}

} // namespace

// A top-level window with no Qt parent: the main window is held only as a reference, so centring
// on it and disabling it are done by hand in FormShow and FormClose.
TSizeForm::TSizeForm(TProfilePane &profilePane, QWidget &mainWindow)
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_profilePane(profilePane)
    , m_main(mainWindow)
{
    setObjectName(QStringLiteral("SizeForm"));
    setWindowTitle(QStringLiteral("Video Size of output files"));
    // Wide enough for the window manager to show the whole caption.
    setFixedSize(300, 120);
    auto *widthLabel = new QLabel(QStringLiteral("Width:"), this);
    widthLabel->setGeometry(16, 18, 60, 20);
    edtWidth = new QLineEdit(this);
    edtWidth->setObjectName(QStringLiteral("edtWidth"));
    edtWidth->setGeometry(80, 16, 200, 22);
    auto *heightLabel = new QLabel(QStringLiteral("Height:"), this);
    heightLabel->setGeometry(16, 48, 60, 20);
    edtHeight = new QLineEdit(this);
    edtHeight->setObjectName(QStringLiteral("edtHeight"));
    edtHeight->setGeometry(80, 46, 200, 22);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(124, 84, 75, 25);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(205, 84, 75, 25);
    connect(btnOK, &QPushButton::clicked, this, &TSizeForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TSizeForm::btnCancelClick);
    // The Cancel callback given here runs the same close as the Cancel button, so it also ends in
    // FormClose.
    BindDialogKeys(this, &m_main, btnOK, [this] { btnCancelClick(); });
    MakeMainWindowDialog(this, &m_main);
}

void TSizeForm::FormShow()
{
    CentreOnMainWindow(this, &m_main);
    // Re-enabled only in FormClose, so showing and hiding must stay paired or the main window
    // stays dead.
    m_main.setEnabled(false);
}

void TSizeForm::btnOKClick()
{
    // Width is checked before height, so only the first bad box is reported and focused, and
    // nothing is written.
    if (!IsWholeNumber(edtWidth->text())) {
        Platform::MessageBox(this,
                             QStringLiteral("Please specify a proper width for output videos."),
                             QStringLiteral("Incorrect Width"), Platform::MessageIcon::Information,
                             Platform::MessageButtons::Ok);
        edtWidth->setFocus();
        return;
    }
    if (!IsWholeNumber(edtHeight->text())) {
        Platform::MessageBox(this,
                             QStringLiteral("Please specify a proper height for output videos."),
                             QStringLiteral("Incorrect Height"), Platform::MessageIcon::Information,
                             Platform::MessageButtons::Ok);
        edtHeight->setFocus();
        return;
    }
    // For example, 1280 and 720 give "1280x720". Writing it here replaces "Custom Size", so the
    // check in FormClose that follows close() keeps it.
    m_profilePane.SetGridValue(VideoGrid, VideoSize,
                               edtWidth->text() + QLatin1Char('x') + edtHeight->text());
    close();
}

void TSizeForm::btnCancelClick()
{
    close();
}

void TSizeForm::FormClose()
{
    // Reached with "Custom Size" still set only after Cancel or the title-bar button, since OK has
    // already replaced it.
    if (m_profilePane.Profile().Value(VideoGrid, VideoSize) == QLatin1String("Custom Size"))
        m_profilePane.SetGridValue(VideoGrid, VideoSize, QStringLiteral("Original Size"));
    m_main.setEnabled(true);
}

void TSizeForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring from minimised; they must
    // not re-centre the form or disable the main window again.
    if (!event->spontaneous())
        FormShow();
}

void TSizeForm::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Every close ends up here (OK, Cancel, the title-bar button); a minimised window does not.
    if (!event->spontaneous())
        FormClose();
}
