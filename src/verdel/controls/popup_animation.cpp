/*
 * Opens and closes popups by animating a picture of them instead of the live control. Both
 * directions draw the control once into a memory image and hand that image to a controller running
 * on the host. Growing leaves the popup a hidden child of the host until the controller's callback
 * shows it, while shrinking detaches the popup at once and leaves the picture to move alone.
 */
#include "verdel/controls/popup_animation.h"

#include "kavo/graphics/font.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "vexlo/gui/control.h"
#include "vexlo/gui/events.h"

namespace tarvo::verdel {

namespace {
constexpr float popup_time = 0.15f;
} // namespace

std::unique_ptr<Kavo::MemoryImage> snapshot(vexlo::Control& control) {
    auto picture = std::make_unique<Kavo::MemoryImage>();
    picture->Create(control.dimensions().width(), control.dimensions().height());
    Kavo::Graphics g(picture.get());
    control.draw_into(g, 0, 0);
    return picture;
}

std::shared_ptr<ComeUpControlFromPointController> grow_popup(vexlo::Control& host, vexlo::Control& popup,
                                                             const math::Point2<int>& from) {
    const math::Dimensions2<int> size = popup.dimensions();
    // Half of the free space on each side: a 300 x 200 popup on an 800 x 600 host goes to (250,
    // 200).
    popup.set_position(
        {(host.dimensions().width() - size.width()) / 2, (host.dimensions().height() - size.height()) / 2});
    host.add_child(popup);
    std::shared_ptr<Kavo::MemoryImage> picture = snapshot(popup);
    popup.hide();
    // The popup may be gone by the end (its owner replaced it).
    const VitalityInformer::Reference alive = popup.vitality_reference();
    return std::make_shared<ComeUpControlFromPointController>(
        std::move(picture), from, popup.position(), size, popup_time,
        [alive, &popup] {
            if (alive.is_alive())
                popup.set_visible(true);
        },
        &host, false);
}

std::shared_ptr<ComeUpControlFromPointController> shrink_popup(vexlo::Control& popup, const math::Point2<int>& into) {
    vexlo::Control* host = popup.parent();
    if (!host)
        return nullptr;
    // Picture, place and size are read while the popup is still attached; the animation then needs
    // nothing from the popup itself.
    auto shrinking = std::make_shared<ComeUpControlFromPointController>(
        snapshot(popup), into, popup.position(), popup.dimensions(), popup_time, nullptr, host, true);
    popup.remove_from_parent();
    return shrinking;
}

bool is_popup_event(const vexlo::events::Event& event) {
    return dynamic_cast<const vexlo::PositionEvent*>(&event) || dynamic_cast<const vexlo::SelectPressEvent*>(&event) ||
           dynamic_cast<const vexlo::KeyPressEvent*>(&event);
}

void draw_popup_title(Kavo::Graphics& g, Kavo::Font* font, const std::wstring& text, const math::Point2<int>& at) {
    if (!font)
        return;
    // Moving left by half the text width centres it: a text 60 wide at x = 100 starts at 70.
    font->DrawString(&g, at.x() - font->StringWidth(text) / 2, at.y() + font->GetAscent(), text,
                     Kavo::Color(255, 255, 0), Kavo::Rect());
}

} // namespace tarvo::verdel
