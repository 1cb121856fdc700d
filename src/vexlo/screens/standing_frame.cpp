#include "vexlo/screens/standing_frame.h"

#include <optional>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"

namespace tarvo::vexlo {

namespace {

// The display image the whole of `g` covers, in 2D; none for any other context (a memory picture,
// a 3D frame, which keeps nothing between presents, or a part of the surface).
Kavo::DDImage* whole_surface(Kavo::Graphics& g) {
    auto* image = dynamic_cast<Kavo::DDImage*>(g.mDestImage);
    if (image == nullptr || !image->HasSurface() || (Kavo::gKavoApp && Kavo::gKavoApp->Is3DAccelerated()))
        return nullptr;
    const Kavo::Rect& clip = g.GetClipRect();
    if (g.mTransX != 0 || g.mTransY != 0 || clip.mX != 0 || clip.mY != 0 || clip.mWidth != image->GetWidth() ||
        clip.mHeight != image->GetHeight())
        return nullptr;
    return image;
}

} // namespace

bool StandingFrame::stands(Kavo::Graphics& g, bool alone) const {
    Kavo::DDImage* image = whole_surface(g);
    if (!alone || image == nullptr || image != image_)
        return false;
    // The frame drawn now took one lock for writing: before it, the surface held the last frame.
    const std::optional<uint64_t> now = image->SurfaceRevision();
    return now && *now > 0 && image->FrameRevisionAt(*now - 1) == revision_;
}

void StandingFrame::drawn(Kavo::Graphics& g, bool alone) {
    Kavo::DDImage* image = whole_surface(g);
    const std::optional<uint64_t> revision = image ? image->SurfaceRevision() : std::nullopt;
    if (!alone || !revision) {
        forget();
        return;
    }
    image_ = image;
    revision_ = *revision;
}

} // namespace tarvo::vexlo
