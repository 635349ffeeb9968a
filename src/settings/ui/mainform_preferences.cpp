// The main window's share of the preferences: its output folder and preferred profile, shown
// from the batch's value when it is shown, the batch's value saved when it closes, and opening
// the settings dialog.
#include "app/mainform.h"

#include "conversion/batch.h"
#include "tasks/intake.h"

#include "app/aboutform.h"
#include "platform/dialogwindow.h"
#include "app/keptqueue.h"
#include "base/newinifiles.h"
#include "conversion/ui/runpane.h"
#include "platform/platform.h"
#include "profiles/ui/profilepane.h"
#include "profiles/ui/sizeform.h"
#include "settings/preferencesfile.h"
#include "settings/settingsplace.h"
#include "settings/ui/settingform.h"
#include "settings/ui/settingsfile.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

void TMainForm::bindPreferencesHandlers()
{
    connect(m_profilePane, &TProfilePane::detailRequested, this, &TMainForm::bbtnSettingClick);
}

void TMainForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system (restoring a minimised window).
    if (!event->spontaneous()) {
        FormShow();
        // Once the window stands: the question is the user's first sight.
        QTimer::singleShot(0, m_runPane, &TRunPane::TellUnreportedFailures);
    }
    // Asked once, when the window can be seen behind the question.
    if (m_keptQueue && !m_offeredQueue) {
        m_offeredQueue = true;
        QMetaObject::invokeMethod(
                this, [this] { m_keptQueue->Offer(m_startup.parameters); }, Qt::QueuedConnection);
    }
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // The user may still want the run; the system's request to end is not a question.
    if (!m_closeForSignal && Batch().Running()) {
        const int answer = Platform::MessageBox(
                this, QStringLiteral("A conversion is running. Stop it and quit?"),
                QGuiApplication::applicationDisplayName(), Platform::MessageIcon::Question,
                Platform::MessageButtons::YesNo);
        // A signal that came while the question was open decides: the window closes. (Its own
        // close found this one under way, and did nothing.)
        if (answer != Platform::IdYes && !m_closeForSignal) {
            event->ignore();
            return;
        }
    }
    // A run in progress ends first, so the close saves and ends as usual; so does an add.
    m_runPane->StopRunForClose();
    Batch().Intake().Cancel();
    FormClose();
    QWidget::closeEvent(event);
    if (event->isAccepted()) {
        CloseMainWindowDialogs({m_size.data(), m_settings.data(), m_about.data()});
        if (m_keptQueue) {
            if (m_closeForSignal)
                m_keptQueue->Keep();
            else
                m_keptQueue->Close();
        }
    }
}

void TMainForm::CloseForSignal()
{
    m_closeForSignal = true;
    close();
}

void TMainForm::FormShow()
{
    const StoredPreferences &stored = Batch().LoadedValue();
    if (!stored.fileHoldsText)
        TellSettingsNotText(this, PreferencesPath(Batch().Place()));
    // The folder of the preferences in force: the one loaded, unless the settings dialog has
    // changed it since.
    edtOutputdir->setText(Batch().Preferences().outputPath);
    const QStringList names = m_profilePane->ProfileNames();
    if (!names.isEmpty()) {
        // A position outside the list selects nothing and is saved as -1 at exit.
        m_profilePane->SetProfileIndex(stored.PreferredProfile(names));
        m_profilePane->cmbProfileChange();
    }
}

void TMainForm::FormClose()
{
    // The batch holds the preferred profile, the general preferences in force (the settings
    // dialog gives it every change) and the output folder the box shows.
    const QString error = SavePreferences(Batch().Place(), Batch().StoredValue(),
                                          PreferredProfilePart | GeneralPart);
    if (!error.isEmpty())
        ReportFileError(this, error);
}

void TMainForm::tbtnSettingClick()
{
    // The dialog takes the window, which an add still needs.
    if (Batch().Intake().Busy())
        return;
    m_settings->show();
    m_settings->pgcSetting->setCurrentIndex(0);
}

void TMainForm::bbtnSettingClick()
{
    if (Batch().Intake().Busy())
        return;
    m_settings->show();
    m_settings->pgcSetting->setCurrentIndex(1);
    // The dialog shows the profile as stored, not the changes made in this window's grids.
    m_settings->cmbProfile->setCurrentIndex(m_profilePane->ProfileIndex());
    m_settings->cmbProfileChange();
}
