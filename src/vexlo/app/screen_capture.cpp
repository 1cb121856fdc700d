/*
 * Makes images of the application's screen in two ways, by copying the pixels of the display's
 * surface or by having the widget manager draw into a fresh image, and computes the scale and
 * offset that fit one size into another. Both image functions go through the global application
 * object: without one the copy throws, while the rendering carries on with a size of 0 x 0.
 */
#include "vexlo/app/screen_capture.h"

#include <algorithm>

#include "kavo/app/dd_interface.h"
#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "kavo/widgets/widget_manager.h"
#include "tarvo/math/int32_arithmetic.h"
#include "tarvo/report_throw.h"

namespace tarvo::vexlo {

namespace {

const char* const source_file = "..\\src\\tarvo\\vexlo\\utils";

} // namespace

void capture_screen(Kavo::MemoryImage& target) {
    Kavo::KavoAppBase* app = Kavo::gKavoApp;
    if (!app || target.GetWidth() != app->mWidth || target.GetHeight() != app->mHeight)
        throw_runtime_error({source_file, 39, "tarvo::vexlo::capture_screen"},
                            "Attempt to capture the screen in the invalid size of the image");
    Kavo::DDInterface* display = app->mDDInterface.get();
    platform::DirectDrawSurface* surface = display ? display->GetDrawSurface() : nullptr;
    if (!surface)
        return;
    display->ReadShownFrame();
    Kavo::DDImage copy(display);
    copy.SetSurface(surface);
    uint32_t* bits = copy.GetBits();
    // The pixels are fetched before the image lets go of the surface; from here on only `bits` is
    // used.
    copy.DeleteDDSurface();
    if (!bits)
        return;
    const size_t count = size_t(copy.GetWidth()) * size_t(copy.GetHeight());
    // Sets the top byte and keeps the colour: 0x00123456 becomes 0xFF123456.
    std::for_each(bits, bits + count, [](uint32_t& pixel) { pixel |= 0xFF000000u; });
    // The pixels were changed through the raw pointer, so the image is told before it is drawn.
    copy.BitsChanged();
    Kavo::Graphics g(&target);
    g.DrawImage(&copy, 0, 0);
}

std::shared_ptr<Kavo::MemoryImage> render_screen_image() {
    auto image = std::make_shared<Kavo::MemoryImage>();
    Kavo::KavoAppBase* app = Kavo::gKavoApp;
    image->Create(app ? app->mWidth : 0, app ? app->mHeight : 0);
    image->Clear();
    if (app && app->mWidgetManager) {
        Kavo::Graphics g(image.get());
        app->mWidgetManager->DrawWidgetsTo(g);
    }
    return image;
}

math::Vector2<int> fit_size(const math::Dimensions2<int>& frame, math::Dimensions2<int>& size) {
    const float rx = float(frame.width()) / float(size.width());
    const float ry = float(frame.height()) / float(size.height());
    // The smaller ratio keeps both sides within the frame: a 400 x 200 size in an 800 x 600 frame
    // has ratios 2 and 3, so it becomes 800 x 400 at offset (0, 100).
    const float scale = ry < rx ? ry : rx;
    // A 0 x 0 size has no scale (0 / 0): it stays 0 x 0, centred; a size scaled past the int range stops
    // at its end.
    size = math::Dimensions2<int>(math::saturated_int(float(size.width()) * scale + 0.5f),
                                  math::saturated_int(float(size.height()) * scale + 0.5f));
    // Halved differences of two ints always fit an int.
    return {int((int64_t(frame.width()) - size.width()) / 2), int((int64_t(frame.height()) - size.height()) / 2)};
}

} // namespace tarvo::vexlo
