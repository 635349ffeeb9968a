// What the window does when a run has ended: the end actions the settings dialog's check boxes
// choose for a completed run (power off, close the program, or report and open the output
// folder), or the message of a stopped run or of an encoder that could not be started.
#include "app/mainform.h"

#include "conversion/conversionrun.h"
#include "platform/platform.h"
#include "settings/ui/settingform.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

void TMainForm::RunEnded(RunEnd how, int failed, int count)
{
    Run->deleteLater();
    Run = nullptr;
    timerTime->stop();
    EndChoices choices;
    choices.turnOff = SettingForm->chkTurnoff->isChecked();
    choices.exit = SettingForm->chkExit->isChecked();
    choices.openDir = SettingForm->chkOpenDir->isChecked();
    const EndSteps steps = EndStepsFor(how, failed, count, choices);
    if (steps.powerOff)
        Platform::PowerOff();
    if (steps.close) {
        close();
    } else {
        if (!steps.message.isEmpty())
            Platform::MessageBox(this, steps.message, steps.caption,
                                 Platform::MessageIcon::Information, Platform::MessageButtons::Ok);
        if (!steps.plainMessage.isEmpty())
            Platform::ShowMessage(steps.plainMessage);
        if (steps.openFolder)
            Platform::ShellOpen(this, edtOutputdir->text());
        EndRun();
    }
    UnlockControls();
}
