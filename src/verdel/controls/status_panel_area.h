#pragma once
// Where the status panel and the day clock stand on the screens that show
// them, for what must keep them readable.
#include "kavo/graphics/rect.h"

namespace tarvo::verdel {

// The skin's place of the panel; empty without a skin.
Kavo::Rect status_panel_area();
// The skin's place of the day's clock and weather dial; empty without a skin.
Kavo::Rect day_clock_area();

} // namespace tarvo::verdel
