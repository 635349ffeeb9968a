// The settings dialog's "General" page: the preferences, "Load Default" and the folder button.
#include "settings/ui/settingform.h"

#include "base/filenames.h"
#include "conversion/batch.h"
#include "platform/platform.h"
#include "settings/preferencesfile.h"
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
    // A copy: each control the page fills hands the page to the batch at once.
    const GeneralPreferences preferences = section == PreferenceSection::Main
            ? m_batch.Preferences()
            : m_batch.LoadedValue().factory;
    SetGeneralPage(preferences);
}

bool TSettingForm::SaveGeneralPage()
{
    // The batch holds the page (PageChanged) and the main window's output folder.
    const QString error = SavePreferences(m_batch.Place(), m_batch.StoredValue(), GeneralPart);
    if (!error.isEmpty())
        ReportFileError(this, error);
    return error.isEmpty();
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
