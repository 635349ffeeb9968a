// The settings dialog's "Profiles" page: choosing a profile, its three grids, saving the grids
// into the profile (OK) or into a copy of it ("Save as...").
#include "settings/ui/settingform.h"

#include "base/newinifiles.h"
#include "conversion/batch.h"
#include "platform/platform.h"
#include "profiles/profileloader.h"
#include "profiles/profilerepository.h"
#include "profiles/profilesaver.h"
#include "profiles/ui/profilecolumn.h"
#include "profiles/ui/profilegrids.h"
#include "settings/ui/settingsfile.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

void TSettingForm::bindProfileHandlers()
{
    // Only the user's pick; "&Detail" sets the position and runs cmbProfileChange itself.
    connect(cmbProfile, &QComboBox::activated, this, [this] { cmbProfileChange(); });
    connect(btnSaveAs, &QPushButton::clicked, this, &TSettingForm::btnSaveAsClick);
    connect(btnRestore, &QPushButton::clicked, this, &TSettingForm::btnRestoreClick);
    // Only a profile the program shipped has values to bring back; the user's own have none.
    connect(cmbProfile, &QComboBox::currentIndexChanged, this, [this] {
        btnRestore->setEnabled(m_batch.Profiles().HasOriginal(cmbProfile->currentText()));
    });
    connect(m_column, &TProfileColumn::sectionClicked, this, [this](int number) {
        void (TSettingForm::*const handlers[])()
                = {&TSettingForm::btnVideoClick, &TSettingForm::btnAudioClick,
                   &TSettingForm::btnAdvancedClick};
        (this->*handlers[number - VideoGrid])();
    });
    for (TValueListEditor *grid : {vleVideo, vleAudio, vleAdvanced}) {
        grid->SetDrawCellHandler(
                [grid](int col, int row, const QRect &, TValueListEditor::CellColors &colors) {
                    PaintParameterCell(*grid, col, row, colors);
                });
        // A grid that has just lost the focus shows its cursor-row marker changed at once.
        connect(grid, &TValueListEditor::mouseDown, this, &TSettingForm::repaintGrids);
    }
}

void TSettingForm::repaintGrids()
{
    m_column->RepaintGrids();
}

QString TSettingForm::ChosenProfilePath() const
{
    return m_batch.Profiles().PathOf(cmbProfile->currentText());
}

void TSettingForm::cmbProfileChange()
{
    if (!QFileInfo(ChosenProfilePath()).isFile())
        return;
    const QString name = cmbProfile->currentText();
    LoadProfileIntoDialog(
            [this, &name](TProfile &profile) { return m_batch.Profiles().Read(name, profile); });
}

void TSettingForm::LoadProfileIntoDialog(const std::function<bool(TProfile &)> &read)
{
    // Nothing above this page reports errors, so it shows them as the standard error box, once
    // the grids show what was read.
    try {
        if (read(m_profile))
            m_column->ShowProfile();
    } catch (const EListError &error) {
        m_column->ShowProfile(false);
        Platform::ShowMessage(error.message());
    } catch (const EIniFileError &error) {
        m_column->ShowProfile(false);
        Platform::ShowMessage(error.message());
    }
}

bool TSettingForm::SaveGridsToProfile(const QString &path)
{
    return UseSettingsFile(
            this, path, [this](TNewInifile &ini) { SaveProfileValues(ini, m_profile); },
            WriteBack::Report);
}

bool TSettingForm::CopyProfileAs(const QString &source, const QString &destination)
{
    QString error;
    if (!TProfileRepository::CopyFile(source, destination, error)) {
        if (!error.isEmpty())
            ReportFileError(this, error);
        return false;
    }
    return SaveGridsToProfile(destination);
}

void TSettingForm::CommitGridEditors()
{
    m_column->CommitEditors();
}

void TSettingForm::btnSaveAsClick()
{
    CommitGridEditors();
    // No overwrite question: an existing file is replaced.
    const QString destination = Platform::services().getSaveFileName(
            this, QStringLiteral(".apf"), QStringLiteral("Profiles (*.apf)|*.apf"),
            m_batch.Profiles().Folder());
    if (destination.isEmpty())
        return;
    CopyProfileAs(ChosenProfilePath(), destination);
}

void TSettingForm::btnRestoreClick()
{
    const QString name = cmbProfile->currentText();
    if (!m_batch.Profiles().HasOriginal(name))
        return;
    // The values are the original's; the profile they belong to is still the chosen one.
    LoadProfileIntoDialog([this, &name](TProfile &profile) {
        return m_batch.Profiles().ReadOriginal(name, profile);
    });
}

void TSettingForm::btnVideoClick()
{
    m_column->ToggleSection(VideoGrid);
}

void TSettingForm::btnAudioClick()
{
    m_column->ToggleSection(AudioGrid);
}

void TSettingForm::btnAdvancedClick()
{
    m_column->ToggleSection(AdvancedGrid);
}
