// Failures of a run that closed the program: kept in Preferences.ini as the window goes, told
// at the next start with the offer to open the run's report.
#include "conversion/ui/runpane.h"

#include "conversion/batch.h"
#include "conversion/runreport.h"
#include "platform/platform.h"
#include "settings/preferencesfile.h"

void TRunPane::KeepUnreportedFailures()
{
    const UnreportedFailures failures = m_batch.LastRunFailures();
    if (failures.failed == 0)
        return;
    m_batch.SetUnreportedFailures(failures);
    SavePreferences(m_batch.Place(), m_batch.StoredValue(), UnreportedPart);
}

void TRunPane::TellUnreportedFailures()
{
    const UnreportedFailures failures = m_batch.LoadedValue().unreported;
    if (failures.failed == 0)
        return;
    // Told once: cleared before the question, whatever the answer.
    m_batch.SetUnreportedFailures(UnreportedFailures());
    SavePreferences(m_batch.Place(), m_batch.StoredValue(), UnreportedPart);
    const QString caption = QStringLiteral("Failed tasks");
    const QString text = UnreportedFailuresText(failures);
    if (failures.report.isEmpty()) {
        Platform::MessageBox(window(), text, caption, Platform::MessageIcon::Warning,
                             Platform::MessageButtons::Ok);
        return;
    }
    if (Platform::MessageBox(window(), text, caption, Platform::MessageIcon::Question,
                             Platform::MessageButtons::YesNo)
        == Platform::IdYes)
        Platform::ShellOpen(window(), failures.report);
}
