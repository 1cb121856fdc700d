#pragma once
// How the farm shop's popups open and close: a picture of the popup, taken
// once, grows out of the point that opened it into the popup's place in
// 0.15 s, and shrinks back into a point when it closes. The host's input
// goes to the animation's guard meanwhile.
#include <memory>
#include <string>

#include "tarvo/math/point2.h"
#include "verdel/model/controller.h"

namespace Kavo {
class Font;
class Graphics;
class MemoryImage;
} // namespace Kavo

namespace tarvo::vexlo {
class Control;
namespace events {
class Event;
}
} // namespace tarvo::vexlo

namespace tarvo::verdel {

// A new picture of the control's size with its subtree drawn in it.
std::unique_ptr<Kavo::MemoryImage> snapshot(vexlo::Control& control);

// Centres the popup on the host, adds it there hidden and returns the
// animation (host coordinates) that shows it once grown out of the point.
std::shared_ptr<ComeUpControlFromPointController> grow_popup(vexlo::Control& host, vexlo::Control& popup,
                                                             const math::Point2<int>& from);
// Takes the popup off its parent and returns the animation that shrinks its
// picture into the point; none when the popup has no parent.
std::shared_ptr<ComeUpControlFromPointController> shrink_popup(vexlo::Control& popup, const math::Point2<int>& into);

// What a popup's dialog takes while it is open: pointer moves, presses and key presses.
bool is_popup_event(const vexlo::events::Event& event);
// A popup dialog's name or price line, in yellow: centred on the point's x,
// the top of the text at its y; nothing without a font.
void draw_popup_title(Kavo::Graphics& g, Kavo::Font* font, const std::wstring& text, const math::Point2<int>& at);

} // namespace tarvo::verdel
