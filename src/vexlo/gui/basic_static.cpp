/*
 * Turns mouse input on or off by assigning both masks of the widget's flag modifier whole,
 * replacing whatever they held.
 */
#include "vexlo/gui/basic_static.h"

#include "kavo/widgets/flags_mod.h"
#include "vexlo/gui/control_impl.h"

namespace tarvo::vexlo {

void BasicStatic::set_mouse_transparent(bool transparent) {
    Kavo::FlagsMod& mod = impl()->mWidgetFlagsMod;
    mod.mAddFlags = transparent ? 0 : Kavo::WIDGET_FLAG_ALLOW_MOUSE;
    mod.mRemoveFlags = transparent ? Kavo::WIDGET_FLAG_ALLOW_MOUSE : 0;
}

} // namespace tarvo::vexlo
