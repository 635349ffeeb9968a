/*
 * Builds and toggles the collapsible sections that hold parameter grids. AddGridSection makes a
 * coloured header with a caption and a button, fills a value-list grid with placeholder rows and
 * adds both to the column layout, whose widget then owns them. ToggleSection decides between
 * collapsing and expanding only from the button's text, so it relies on the "-" that
 * AddGridSection sets. DesignTimeRows supplies the placeholder keys for each grid number.
 */
#include "profiles/ui/gridsection.h"

#include "profiles/ui/valuelisteditor.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

GridSection AddGridSection(QVBoxLayout *column, const QString &name, const QColor &headerColor,
                           int width, const QStringList &designRows)
{
    GridSection section;
    section.header = new QWidget;
    section.header->setObjectName(QStringLiteral("pan") + name);
    section.header->setFixedHeight(18);
    section.header->setAutoFillBackground(true);
    QPalette palette = section.header->palette();
    palette.setColor(QPalette::Window, headerColor);
    section.header->setPalette(palette);

    // The leading spaces leave room for the 12-pixel button placed at x 5 over the caption's
    // start.
    auto *title = new QLabel(QStringLiteral("      ") + name, section.header);
    title->setGeometry(0, 0, width, 18);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setStyleSheet(QStringLiteral("color: black;"));

    section.button = new QToolButton(section.header);
    section.button->setObjectName(QStringLiteral("btn") + name);
    section.button->setGeometry(5, 3, 12, 12);
    section.button->setText(QStringLiteral("-"));

    // Created without a parent; adding it to the column below gives it one.
    section.grid = new TValueListEditor;
    section.grid->setObjectName(QStringLiteral("vle") + name);
    for (const QString &row : designRows)
        section.grid->AppendRow(row, QString());
    // Each row takes the default height plus one pixel for its line: the three output rows give 3
    // × (17 + 1) = 54 pixels.
    section.grid->setFixedHeight(section.grid->RowCount()
                                 * (TValueListEditor::DefaultRowHeight + 1));
    column->addWidget(section.header);
    column->addWidget(section.grid);
    return section;
}

void ToggleSection(QToolButton *button, TValueListEditor *grid)
{
    if (button->text() == QLatin1String("+")) {
        const int rows = grid->RowCount();
        // Expanding counts one line per row plus one outer line: six video rows give 6 × 17 + 6 +
        // 1 = 109 pixels, one more than the 108 that AddGridSection gave.
        grid->setFixedHeight(rows * TValueListEditor::DefaultRowHeight + rows + 1);
        button->setText(QStringLiteral("-"));
    } else {
        // The grid is kept at one pixel rather than hidden, so it stays in the layout under its
        // header.
        grid->setFixedHeight(1);
        button->setText(QStringLiteral("+"));
    }
}

QStringList DesignTimeRows(int grid)
{
    switch (grid) {
    case 0:
        return {QStringLiteral("New Filename"), QStringLiteral("Start Time"),
                QStringLiteral("End Time")};
    case 1:
        return {QStringLiteral("Video Codec"), QStringLiteral("Video Size"),
                QStringLiteral("Bit Rate"),    QStringLiteral("Frame Rate"),
                QStringLiteral("Aspect"),      QStringLiteral("Disable Video")};
    case 2:
        return {QStringLiteral("Audio Codec"), QStringLiteral("Audio Bitrate"),
                QStringLiteral("Sample Rate"), QStringLiteral("Channels"),
                QStringLiteral("Volumn"),      QStringLiteral("Disable Audio")};
    case 3:
        return {QStringLiteral("Bit Exact Algorithms"), QStringLiteral("Deinterlace")};
    // Any other number yields no rows, so that section's grid starts empty.
    default:
        return {};
    }
}
