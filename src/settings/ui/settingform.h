#pragma once

#include "profiles/profile.h"
#include "profiles/ui/valuelisteditor.h"
#include "settings/preferences.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QToolButton;
class TBatch;
class TProfileColumn;
class TProfilePane;

// The settings dialog: the "General" page (preferences) and the "Profiles" page (profile
// editing). Created once at start, after the main window, and kept; shown without a modal loop.
// Its general controls are the live preferences: the run and its end actions read them.
class TSettingForm : public QWidget
{
    Q_OBJECT
public:
    // A dialog of `mainWindow`: it edits the batch's preferences and profiles, the output
    // folder `outputFolder` shows, and what the profile pane shows of the profile it saves.
    TSettingForm(TBatch &batch, TProfilePane &profilePane, QLineEdit &outputFolder,
                 QWidget &mainWindow);
    ~TSettingForm() override;

    // --- Dialog (settingform.cpp) -----------------------------------------------------------
    void FormCreate();
    void FormShow();
    void FormClose();
    void btnOKClick();
    void btnCancelClick();

    // --- General page (generalpage.cpp) ----------------------------------------------------
    void btnDefaultClick();
    void sbtnBrowseClick();
    GeneralPreferences GeneralPage() const;
    // A control of the page changed: the batch takes the page's choices at once.
    void PageChanged();
    void SetGeneralPage(const GeneralPreferences &preferences);
    // Fills the general page with the preferences in force ("Main") or the factory settings
    // ("Default") of the batch's preferences value.
    void LoadGeneralPage(PreferenceSection section);
    // Saves the batch's general preferences, which the page has given it, into "Main"; false
    // (and reported) when the file was not written.
    bool SaveGeneralPage();

    // --- Profiles page (profilespage.cpp) --------------------------------------------------
    void cmbProfileChange();
    void btnSaveAsClick();
    // A shipped profile's values as shipped, into the page's grids; OK then stores them.
    void btnRestoreClick();
    // Stores what the profile grids' open editors hold, before a command reads the grids.
    void CommitGridEditors();
    void btnVideoClick();
    void btnAudioClick();
    void btnAdvancedClick();
    // The profile the page's grids show and edit, kept from one opening to the next.
    const TProfile &Profile() const { return m_profile; }
    // Reads a profile through the batch's repository into this page's own profile and shows
    // it; a read that fails part-way shows what was read and reports why. `read` is false for
    // a profile that does not exist, which changes nothing.
    void LoadProfileIntoDialog(const std::function<bool(TProfile &)> &read);
    // Writes the page's profile values into the profile file at `path`; false (and reported)
    // when the file could not be read or written.
    bool SaveGridsToProfile(const QString &path);
    // Copies the profile file, replacing the destination, and saves the page's profile values
    // into the copy; false (and reported) when either failed. A missing source does nothing;
    // saving onto the source's own file just saves.
    bool CopyProfileAs(const QString &source, const QString &destination);
    // The profile chosen in the dialog's list, as a path in the profile folder.
    QString ChosenProfilePath() const;

    // --- Controls ----------------------------------------------------------------------------
    QTabWidget *pgcSetting = nullptr;
    QWidget *tabGeneral = nullptr;
    QWidget *tabProfiles = nullptr;
    QPushButton *btnDefault = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    QLineEdit *edtOutputDir = nullptr;
    QToolButton *sbtnBrowse = nullptr;
    QComboBox *cmbSyn = nullptr;
    QCheckBox *chkOpenDir = nullptr;
    QCheckBox *chkExit = nullptr;
    QCheckBox *chkTurnoff = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QRadioButton *rdbOverWrite = nullptr;
    QRadioButton *rdbRename = nullptr;
    QComboBox *cmbSimultaneous = nullptr;
    QCheckBox *chkSubfolders = nullptr;
    QComboBox *cmbPlacement = nullptr;

    QComboBox *cmbProfile = nullptr;
    QPushButton *btnRestore = nullptr;
    QPushButton *btnSaveAs = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    // The grids of the page's parameter column.
    TValueListEditor *vleVideo = nullptr;
    TValueListEditor *vleAudio = nullptr;
    TValueListEditor *vleAdvanced = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void createGeneralPage();
    void createProfilesPage();
    void bindProfileHandlers();
    void repaintGrids();

    TBatch &m_batch;
    TProfilePane &m_profilePane;
    QLineEdit &m_outputFolder;
    QWidget &m_main;
    TProfile m_profile;
    TProfileColumn *m_column = nullptr;
};
