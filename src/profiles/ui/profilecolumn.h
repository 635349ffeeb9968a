#pragma once

#include <QColor>
#include <QWidget>

#include <memory>

class QToolButton;
struct TProfile;
class TProfileGrids;
class TValueListEditor;

// The column of collapsible parameter sections a profile is shown and edited in: "Video",
// "Audio" and "Advanced", with "Output" above them where the column also shows a task's output
// settings. The main window and the settings dialog's profile page both show a profile through
// one of these; each puts it in a scroll area of its own and binds the grids' cell painting and
// clicks to its own handlers.
class TProfileColumn : public QWidget
{
    Q_OBJECT
public:
    struct Look
    {
        int width = 0;
        QColor headerColor;
        // The "Output" section first, its grid left to whoever edits a task's output.
        bool withOutput = false;
        // A double click on a section's header does what its button does.
        bool headerDoubleClick = false;
    };

    // The profile belongs to the column's owner and must outlive the column; it takes in the
    // rows the grids show before any profile is loaded.
    TProfileColumn(TProfile &profile, const Look &look, QWidget *parent = nullptr);
    ~TProfileColumn() override;

    // 0 output (none without the section), 1 video, 2 audio, 3 advanced; others none.
    TValueListEditor *Grid(int number) const;
    // Collapses the section to a one-pixel grid, or expands it to its rows.
    void ToggleSection(int number);

    // Shows the profile in the grids; see TProfileGrids::Show.
    void ShowProfile(bool fitHeights = true);
    // The value of a row of grid 0 (the output grid, never the profile) or of a parameter grid,
    // which goes into the profile too.
    void SetValue(int grid, const QString &key, const QString &value);
    // Stores what the parameter grids' open editors hold.
    void CommitEditors();
    // A grid that has just lost the focus shows its cursor-row marker changed at once.
    void RepaintGrids();

signals:
    // A section's button was pressed, or its header double-clicked where that is bound.
    void sectionClicked(int number);

private:
    struct Section
    {
        QWidget *header = nullptr;
        QToolButton *button = nullptr;
        TValueListEditor *grid = nullptr;
    };
    Section m_sections[4];
    // Gone before the grids it edits.
    std::unique_ptr<TProfileGrids> m_profileGrids;
};
