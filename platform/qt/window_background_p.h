// Layer-internal: what the window system shows of a window before the program has drawn it.
#pragma once
#include <QColor>

class QWidget;

namespace platform {

// Has the X server fill the window with colour where the program has not drawn yet (its first frame, newly
// exposed parts), instead of leaving it black. Nothing elsewhere than X11.
void FillUndrawnWith(QWidget& window, const QColor& colour);

}  // namespace platform
