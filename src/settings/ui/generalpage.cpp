// The settings dialog's "General" page: the preferences, "Load Default" and the folder button.
#include "settings/ui/settingform.h"

#include "base/filenames.h"
#include "base/newinifiles.h"
#include "conversion/batch.h"
#include "platform/platform.h"
#include "settings/ui/settingsfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

GeneralPreferences TSettingForm::GeneralPage() const
{
    GeneralPreferences page;
    page.outputPath = edtOutputDir->text();
    page.synMode = cmbSyn->currentIndex();
    page.autoOpenDir = chkOpenDir->isChecked();
    page.autoExit = chkExit->isChecked();
    page.autoTurnOff = chkTurnoff->isChecked();
    page.overwrite = rdbOverWrite->isChecked();
    // "Auto" first, then the numbers from 1.
    page.simultaneous = std::max(AutoSimultaneous, cmbSimultaneous->currentIndex());
    page.includeSubfolders = chkSubfolders->isChecked();
    page.placement = OutputPlacement(std::max(0, cmbPlacement->currentIndex()));
    return page;
}

void TSettingForm::SetGeneralPage(const GeneralPreferences &preferences)
{
    edtOutputDir->setText(preferences.outputPath);
    // A position outside the list leaves the box without a selection; it is saved as -1.
    cmbSyn->setCurrentIndex(preferences.synMode);
    chkOpenDir->setChecked(preferences.autoOpenDir);
    chkExit->setChecked(preferences.autoExit);
    chkTurnoff->setChecked(preferences.autoTurnOff);
    // The two buttons share their group: ticking one clears the other.
    if (preferences.overwrite)
        rdbOverWrite->setChecked(true);
    else
        rdbRename->setChecked(true);
    cmbSimultaneous->setCurrentIndex(preferences.simultaneous);
    chkSubfolders->setChecked(preferences.includeSubfolders);
    cmbPlacement->setCurrentIndex(int(preferences.placement));
}

void TSettingForm::LoadGeneralPage(PreferenceSection section)
{
    // A file that cannot be read is reported and leaves the page as it is; a failed write-back
    // after a read changes nothing on disk and keeps what was read.
    UseSettingsFile(
            this, PreferencesPath(m_batch.Place()),
            [this, section](TNewInifile &ini) {
                SetGeneralPage(
                        ReadGeneralPreferences(ini, section, m_batch.Place().defaultOutputFolder));
            },
            WriteBack::Quiet);
}

bool TSettingForm::SaveGeneralPage()
{
    const GeneralPreferences page = GeneralPage();
    return UseSettingsFile(
            this, PreferencesPath(m_batch.Place()),
            [&page](TNewInifile &ini) { WriteGeneralPreferences(ini, page); }, WriteBack::Report);
}

void TSettingForm::btnDefaultClick()
{
    if (Platform::MessageBox(this, QStringLiteral("Are you sure to load the default preferences?"),
                             QStringLiteral("Load Default"), Platform::MessageIcon::Question,
                             Platform::MessageButtons::YesNo)
        == Platform::IdYes)
        LoadGeneralPage(PreferenceSection::Default);
}

void TSettingForm::sbtnBrowseClick()
{
    QString folder;
    if (Platform::BrowseForFolder(this, QStringLiteral("Select the output directory."), QString(),
                                  folder))
        edtOutputDir->setText(WithTrailingBackslash(folder));
}
