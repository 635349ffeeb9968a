#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QPushButton;
class QScrollArea;
class TBatch;
struct TProfile;
class TProfileColumn;
class TValueListEditor;

// The main window's profile pane: the parameter column under the preview ("Output", "Video",
// "Audio", "Advanced") and the profile box (the list of profiles and "Detail"). The column is
// this widget; the box is made here and placed by the window beside the output folder.
// The grids show the batch's profile, whatever loads it; the output grid is the column's top
// section, edited by the task pane.
class TProfilePane : public QWidget
{
    Q_OBJECT
public:
    TProfilePane(TBatch &batch, QWidget *parent);
    ~TProfilePane() override;

    // The profile box, for the window to place; the pane keeps it.
    QWidget *ProfileBox() const;
    // The "Output" section's grid, which the task pane edits.
    TValueListEditor *OutputGrid() const;

    // Fills the list with the profiles of the batch's profile folder; nothing is chosen.
    void ListProfiles();
    QStringList ProfileNames() const;
    // The position chosen in the list, -1 for none; setting it loads nothing.
    int ProfileIndex() const;
    void SetProfileIndex(int index);
    QString ProfileName() const;

    // The working profile: what vleVideo, vleAudio and vleAdvanced show and edit.
    const TProfile &Profile() const;
    // Replaces the working profile and shows it in the grids.
    void SetProfile(const TProfile &profile);
    // "." + the loaded profile's type; empty before the first load.
    QString ProfileExt() const;
    // Grid numbers: 0 vleOutput, 1 vleVideo, 2 vleAudio, 3 vleAdvanced; others change nothing.
    // The parameter grids' values go into the working profile at once.
    void SetGridValue(int grid, const QString &key, const QString &value);
    TValueListEditor *Grid(int number) const;

public slots:
    // Loads the profile chosen in cmbProfile. Bound to the user's pick; preferences and the
    // settings dialog call it directly after setting the list's position.
    void cmbProfileChange();
    void vleVideoDrawCell(int col, int row, const QRect &rect, QColor &font, QColor &brush);
    void vleAudioDrawCell(int col, int row, const QRect &rect, QColor &font, QColor &brush);
    void vleAdvancedDrawCell(int col, int row, const QRect &rect, QColor &font, QColor &brush);
    void vleVideoMouseDown(Qt::MouseButton button, const QPoint &pos);
    void vleAudioMouseDown(Qt::MouseButton button, const QPoint &pos);
    void vleAdvancedMouseDown(Qt::MouseButton button, const QPoint &pos);
    void vleVideoStringsChange();
    // The collapsible sections; each is bound to its header's button and to a double click on
    // the header.
    void btnOutputClick();
    void btnVideoClick();
    void btnAudioClick();
    void btnAdvancedClick();

signals:
    // "Detail": the settings dialog on its profile page.
    void detailRequested();
    // "Custom Size" was picked as the video size: the size dialog asks for one.
    void customSizeChosen();

private:
    void createColumn();
    void createProfileBox();
    void bindProfileHandlers();

    TBatch &m_batch;
    TProfileColumn *m_column = nullptr;
    QScrollArea *sbxProfile = nullptr;
    // Placed in another panel by the window; gone with the pane.
    QPointer<QWidget> m_profileBox;
    QComboBox *cmbProfile = nullptr;
    QPushButton *bbtnSetting = nullptr;
    TValueListEditor *vleVideo = nullptr;
    TValueListEditor *vleAudio = nullptr;
    TValueListEditor *vleAdvanced = nullptr;
};
