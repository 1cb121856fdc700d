/*
 * Draws an SVG document through librsvg onto a cairo surface and copies the result into an
 * ImageLib image. The steps depend on each other: the document is parsed, its natural size is
 * measured, the drawing is scaled to the requested size, and the finished pixels are converted
 * from premultiplied to straight colour. Each failure returns null with its reason in why, and the
 * Owned wrappers release the library objects on every way out.
 */
#include "svg_render.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

// Text in a picture loads fontconfig's configuration, which it keeps for the whole process; the
// leak checker would report it at exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace databuild {

namespace {

// Frees a GLib or cairo object at the end of its scope.
template <typename T, void (*Free)(T*)> struct Owned {
    T* object;
    ~Owned() {
        if (object)
            Free(object);
    }
};
// g_object_unref takes an untyped pointer, so it can't serve as Owned's Free argument directly.
void unref_handle(RsvgHandle* handle) { g_object_unref(handle); }

// Cairo's premultiplied pixel made straight, rounded as cairo rounds when it writes a PNG.
uint32_t straight(uint32_t pixel) {
    const uint32_t alpha = pixel >> 24;
    // Fully clear pixels carry no colour, and the division below needs a nonzero alpha.
    if (alpha == 0)
        return 0;
    if (alpha == 255)
        return pixel;
    // Adding half of alpha rounds to nearest: a channel of 64 under alpha 128 gives (16320 + 64) /
    // 128 = 128. A premultiplied channel is at most alpha, so the result stays within 255 and
    // can't spill into its neighbour.
    auto channel = [&](int shift) { return ((((pixel >> shift) & 0xFF) * 255 + alpha / 2) / alpha) << shift; };
    return (alpha << 24) | channel(16) | channel(8) | channel(0);
}

// The error's message, freed.
std::string taken_message(GError*& error) {
    // The text is copied first because g_clear_error frees it along with the error.
    std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    return message;
}

} // namespace

std::unique_ptr<ImageLib::Image> render_svg(const std::string& svg, int width, int height, std::string& why) {
    if (width <= 0 || height <= 0) {
        why = "an empty size";
        return nullptr;
    }
    GError* error = nullptr;
    Owned<RsvgHandle, unref_handle> handle{
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error)};
    if (!handle.object) {
        why = taken_message(error);
        return nullptr;
    }
    // Set before the size is measured, since physical units depend on it: a width of 1in measures
    // 96 pixels.
    rsvg_handle_set_dpi(handle.object, 96);
    gdouble natural_width = 0, natural_height = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.object, &natural_width, &natural_height) ||
        natural_width <= 0 || natural_height <= 0) {
        why = "no width and height in pixels on its <svg>";
        return nullptr;
    }

    Owned<cairo_surface_t, cairo_surface_destroy> surface{
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)};
    Owned<cairo_t, cairo_destroy> cairo{cairo_create(surface.object)};
    // The axes scale separately, so proportions may change: a 100 x 50 drawing asked for at 200 x
    // 200 is stretched 2 times across and 4 times down. The viewport below therefore stays in
    // natural units.
    cairo_scale(cairo.object, width / natural_width, height / natural_height);
    const RsvgRectangle viewport{0, 0, natural_width, natural_height};
    if (!rsvg_handle_render_document(handle.object, cairo.object, &viewport, &error)) {
        why = taken_message(error);
        return nullptr;
    }
    // Cairo errors stick to the context, so this one check also catches a surface that couldn't be
    // created, before its pixels are read.
    if (cairo_status(cairo.object) != CAIRO_STATUS_SUCCESS) {
        why = cairo_status_to_string(cairo_status(cairo.object));
        return nullptr;
    }
    // Cairo requires a flush before its pixel memory is read directly.
    cairo_surface_flush(surface.object);

    std::unique_ptr<ImageLib::Image> image = ImageLib::MakeImage(width, height, ImageLib::AllocatePixels(width, height));
    const unsigned char* rows = cairo_image_surface_get_data(surface.object);
    const int stride = cairo_image_surface_get_stride(surface.object);
    for (int y = 0; y < height; ++y) {
        // The stride is in bytes and may include padding, so rows are found through it, while the
        // target's rows are packed at exactly width pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(rows + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x)
            image->mBits[size_t(y) * size_t(width) + size_t(x)] = straight(row[x]);
    }
    return image;
}

} // namespace databuild
