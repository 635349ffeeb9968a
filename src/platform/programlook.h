#pragma once

#include <QFont>
#include <QString>

class QWidget;

// The program's one look: the dialog font, the style and the skin's style sheet, installed
// once for the whole process before the first window is made.
void ApplyProgramLook();

// The font every window is laid out for: 11 pixels high, the metrics of the classic 8-point
// dialog font. The family is the first one found of those the look knows.
QFont DialogFont();

// The family DialogFont() uses; empty before ApplyProgramLook().
QString DialogFontFamily();

// A control tagged with this keeps its own look; the skin leaves it alone.
constexpr int UnskinnedTag = 9999;
void SetTag(QWidget *widget, int tag);
int Tag(const QWidget *widget);
