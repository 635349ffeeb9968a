/*
 * Assembles a column of collapsible grid sections numbered 0 to 3, where section 0 exists only
 * when the look asks for it, and hands grids 1 to 3 to a TProfileGrids that keeps them and the
 * profile in step. Button clicks, and header double clicks where enabled, become
 * sectionClicked(number) rather than toggling directly, so the owner decides what a click does and
 * calls ToggleSection back. Values for grid 0 go straight to its grid; the others pass through the
 * profile grids.
 */
#include "profiles/ui/profilecolumn.h"

#include "profiles/ui/gridsection.h"
#include "profiles/ui/profilegrids.h"
#include "profiles/ui/valuelisteditor.h"

#include <QEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Indexed by section number, so the order must stay 0 output, 1 video, 2 audio, 3 advanced, as
// Grid() and DesignTimeRows use it.
const char *const SectionNames[] = {"Output", "Video", "Audio", "Advanced"};

// Runs a handler on a double click on a section's header panel.
class HeaderDoubleClick : public QObject
{
public:
    // Parented to the header, so the filter is destroyed along with it.
    HeaderDoubleClick(QWidget *header, std::function<void()> handler)
        : QObject(header)
        , m_handler(std::move(handler))
    {
        header->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_handler();
            // Returning true consumes the double click, so the header does nothing else with it.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
};

} // namespace

TProfileColumn::TProfileColumn(TProfile &profile, const Look &look, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Starting at 1 skips the output section; its slot in m_sections then stays all null, which is
    // what Grid(0) returns.
    for (int number = look.withOutput ? 0 : 1; number < 4; ++number) {
        const GridSection added
                = AddGridSection(column, QLatin1String(SectionNames[number]), look.headerColor,
                                 look.width, DesignTimeRows(number));
        m_sections[number] = {added.header, added.button, added.grid};
        connect(added.button, &QToolButton::clicked, this,
                [this, number] { emit sectionClicked(number); });
        if (look.headerDoubleClick)
            new HeaderDoubleClick(added.header, [this, number] { emit sectionClicked(number); });
    }
    column->addStretch(1);
    // Made after the loop so grids 1 to 3 exist; its constructor replaces the profile's rows with
    // those grids' design-time rows.
    m_profileGrids = std::make_unique<TProfileGrids>(profile, Grid(1), Grid(2), Grid(3));
}

TProfileColumn::~TProfileColumn() = default;

TValueListEditor *TProfileColumn::Grid(int number) const
{
    return number >= 0 && number < 4 ? m_sections[number].grid : nullptr;
}

void TProfileColumn::ToggleSection(int number)
{
    if (Grid(number))
        ::ToggleSection(m_sections[number].button, m_sections[number].grid);
}

void TProfileColumn::ShowProfile(bool fitHeights)
{
    m_profileGrids->Show(fitHeights);
}

void TProfileColumn::SetValue(int grid, const QString &key, const QString &value)
{
    if (grid == 0) {
        // Without the output section there is no grid 0, and the value is dropped.
        if (Grid(0))
            Grid(0)->SetValues(key, value);
        return;
    }
    m_profileGrids->SetValue(grid, key, value);
}

void TProfileColumn::CommitEditors()
{
    // Sections 1 to 3 exist whatever the look, so these grids are never null.
    for (int number = 1; number < 4; ++number)
        Grid(number)->CommitEditor();
}

void TProfileColumn::RepaintGrids()
{
    for (const Section &section : m_sections) {
        if (section.grid)
            section.grid->viewport()->repaint();
    }
}
