// Failures of a run that closed the program: kept in Preferences.ini as the window goes, told
// at the next start with the offer to open the run's report.
#include "conversion/ui/runpane.h"

#include "base/newinifiles.h"
#include "conversion/batch.h"
#include "conversion/runreport.h"
#include "platform/platform.h"
#include "settings/preferences.h"
#include "settings/settingsplace.h"
#include "settings/ui/settingsfile.h"

void TRunPane::KeepUnreportedFailures()
{
    const UnreportedFailures failures = m_batch.LastRunFailures();
    if (failures.failed == 0)
        return;
    UseSettingsFile(
            window(), PreferencesPath(m_batch.Place()),
            [&failures](TNewInifile &ini) { WriteUnreportedFailures(ini, failures); },
            WriteBack::Quiet);
}

void TRunPane::TellUnreportedFailures()
{
    UnreportedFailures failures;
    UseSettingsFile(
            window(), PreferencesPath(m_batch.Place()),
            [&failures](TNewInifile &ini) {
                failures = ReadUnreportedFailures(ini);
                // Told once: cleared before the question, whatever the answer.
                if (failures.failed > 0)
                    WriteUnreportedFailures(ini, UnreportedFailures());
            },
            WriteBack::Quiet);
    if (failures.failed == 0)
        return;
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
