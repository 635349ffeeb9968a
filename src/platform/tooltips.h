#pragma once

class QWidget;

// Shows the control's tooltip just below it instead of under the pointer, so the tip never
// covers the caption it explains.
void ShowToolTipBelow(QWidget *control);
