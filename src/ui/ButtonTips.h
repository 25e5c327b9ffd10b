// The tooltips of the main window's buttons and resolution box: what each
// does, and its key.
#pragma once

class QWidget;

namespace stlprep {

// Gives each named control among the window's children its tooltip.
void SetButtonTips(QWidget& window);

}  // namespace stlprep
