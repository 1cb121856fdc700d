#pragma once

#include "kavo/widgets/flags_mod.h"

namespace Kavo {

class Widget;

// One modal layer of the widget manager: its widget and what the manager had before it, restored
// when the layer is removed.
struct ModalLayer {
    Widget* mModalWidget = nullptr;
    Widget* mPrevBaseModalWidget = nullptr;
    Widget* mPrevFocusWidget = nullptr;
    FlagsMod mPrevBelowModalFlagsMod;
};

} // namespace Kavo
