#pragma once
// Where the status panel stands on the screens that show it, for what must
// keep it readable.
#include "kavo/graphics/rect.h"

namespace tarvo::verdel {

// The skin's place of the panel; empty without a skin.
Kavo::Rect status_panel_area();

} // namespace tarvo::verdel
