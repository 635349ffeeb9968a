#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>

// The program's pictures, drawn in code at the sizes the windows use.

// The start and stop picture buttons: 133 x 65, state 0 normal, 1 hover, 2 pressed.
QPixmap StartPicture(int state);
QPixmap StopPicture(int state);

enum class GlyphKind {
    AddFile,
    AddDir,
    Settings,
    Delete,
    Clear,
    MoveUp,
    MoveDown,
    About,
    Help,
    Play,
    Pause,
    Stop
};
// A line glyph of `size` pixels in `color`, with a paler disabled form.
QIcon Glyph(GlyphKind kind, int size, const QColor &color);

// The About box's background, the size of its client area, with the program's logo.
QPixmap AboutPicture(const QSize &size);

// The program's icon (data/icons/vantrel.svg) at the sizes title bars, task bars and
// switchers use; and the same drawing as one picture of `size` pixels.
QIcon ProgramIcon();
QPixmap ProgramLogo(int size);
// The backdrop behind the picture buttons: the window's blue.
QPixmap PanelBackdrop(const QSize &size);
