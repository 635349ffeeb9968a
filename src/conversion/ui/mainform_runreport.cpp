// Failures of a run that closed the program: kept in Preferences.ini as the window goes, told
// at the next start with the offer to open the run's report.
#include "app/mainform.h"

#include "conversion/batch.h"
#include "conversion/runreport.h"
#include "platform/platform.h"
#include "settings/preferencesfile.h"

void TMainForm::KeepUnreportedFailures()
{
    const UnreportedFailures failures = Batch().LastRunFailures();
    if (failures.failed == 0)
        return;
    Batch().SetUnreportedFailures(failures);
    SavePreferences(Batch().Place(), Batch().StoredValue(), UnreportedPart);
}

void TMainForm::TellUnreportedFailures()
{
    const UnreportedFailures failures = Batch().LoadedValue().unreported;
    if (failures.failed == 0)
        return;
    // Told once: cleared before the question, whatever the answer.
    Batch().SetUnreportedFailures(UnreportedFailures());
    SavePreferences(Batch().Place(), Batch().StoredValue(), UnreportedPart);
    const QString caption = QStringLiteral("Failed tasks");
    const QString text = UnreportedFailuresText(failures);
    if (failures.report.isEmpty()) {
        Platform::MessageBox(this, text, caption, Platform::MessageIcon::Warning,
                             Platform::MessageButtons::Ok);
        return;
    }
    if (Platform::MessageBox(this, text, caption, Platform::MessageIcon::Question,
                             Platform::MessageButtons::YesNo)
        == Platform::IdYes)
        Platform::ShellOpen(this, failures.report);
}
