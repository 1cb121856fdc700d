#pragma once
// A DirectDraw surface of ours, in memory: reference counted, locked whole,
// blitted 1:1 or stretched (nearest pixel) with an optional source colour key,
// flipped when it heads a flip chain. A blit onto or a flip of a primary
// surface presents it in the window of its DirectDraw object.
//
// DirectDraw's own operations keep their names; our additions are snake_case.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/video/dd_types.h"
#include "platform/video/pixel_format.h"

namespace platform {

class DirectDraw;
class DirectDrawClipper;

class DirectDrawSurface {
public:
    uint32_t AddRef();
    // Drops a reference; the surface goes with the last one.
    uint32_t Release();

    // Only the whole surface can be locked (rect must be null); a second lock
    // before the unlock answers DDERR_SURFACEBUSY.
    HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, uint32_t flags, void* event = nullptr);
    HRESULT Unlock(void* rect);
    HRESULT GetSurfaceDesc(DDSURFACEDESC* desc);
    HRESULT GetPixelFormat(DDPIXELFORMAT* format);
    // DDCKEY_SRCBLT with a key sets the source key; a null key removes it.
    HRESULT SetColorKey(uint32_t flags, DDCOLORKEY* key);
    HRESULT GetColorKey(uint32_t flags, DDCOLORKEY* key);
    // Copies src_rect of src (null: all of it) into dst (null: all of this),
    // stretched when the sizes differ; DDBLT_KEYSRC skips source pixels whose
    // colour bits lie in the source key's range. Rectangles must lie inside their
    // surfaces unless a clipper is attached here, which cuts the destination.
    HRESULT Blt(RECT* dst, DirectDrawSurface* src, RECT* src_rect, uint32_t flags, void* fx = nullptr);
    // Copies parts of another surface 1:1, each moved by (dx, dy) and cut to both surfaces, and
    // presents once: a frame that changed only there reaches the screen without the rest copied.
    HRESULT BltParts(const std::vector<RECT>& parts, DirectDrawSurface* src, int dx, int dy);
    // Swaps the pixels of a flip chain's primary and back buffer, then presents.
    HRESULT Flip(DirectDrawSurface* target, uint32_t flags);
    // The back buffer of a flip chain (DDSCAPS_BACKBUFFER), with a reference added.
    HRESULT GetAttachedSurface(DDSCAPS* caps, DirectDrawSurface** out);
    HRESULT SetClipper(DirectDrawClipper* clipper);

    int width() const { return width_; }
    int height() const { return height_; }
    int pitch() const { return pitch_; }
    PixelFormat format() const { return format_; }
    uint32_t caps() const { return caps_; }
    const uint8_t* pixels() const { return pixels_.get(); }
    uint32_t references() const { return references_; }
    bool locked() const { return locked_; }
    // DirectDraw locks taken so far (nested image locks must not add to it).
    int lock_calls() const { return lock_calls_; }
    // Moves on with every write the pixels may have taken (a lock for writing, a blit onto this
    // surface, a flip): pixels seen at one revision are still there while it stays.
    uint64_t revision() const { return revision_; }
    // For tests: the next `count` Lock calls fail with DDERR_SURFACELOST.
    void fail_next_locks(int count) { failing_locks_ = count; }

private:
    friend class DirectDraw;
    DirectDrawSurface(DirectDraw* owner, int width, int height, PixelFormat format, uint32_t caps);
    ~DirectDrawSurface();

    bool rect_inside(const RECT& r) const;
    uint32_t read_pixel(int x, int y) const;
    void write_pixel(int x, int y, uint32_t value);
    uint32_t colour_bits() const;
    void present_if_primary();

    DirectDraw* owner_;
    int width_;
    int height_;
    PixelFormat format_;
    uint32_t caps_;
    int bytes_per_pixel_;
    int pitch_;
    struct FreePixels {
        void operator()(uint8_t* pixels) const { std::free(pixels); }
    };
    // Taken zeroed from calloc: a large surface's pages come zeroed from the system and cost
    // nothing until written (a desktop-sized primary surface is written only where frames land).
    std::unique_ptr<uint8_t[], FreePixels> pixels_;
    uint32_t references_ = 1;
    bool locked_ = false;
    int lock_calls_ = 0;
    uint64_t revision_ = 0;
    int failing_locks_ = 0;
    bool has_source_key_ = false;
    DDCOLORKEY source_key_;
    DirectDrawSurface* back_buffer_ = nullptr;
    DirectDrawClipper* clipper_ = nullptr;
    std::vector<uint8_t> overlap_scratch_;
    // Where a primary's pixels changed since its last present: the parts, or all of them. A new
    // surface is new to the window.
    std::vector<RECT> changed_parts_;
    bool changed_whole_ = true;
    void note_changed(const RECT& part);
};

} // namespace platform
