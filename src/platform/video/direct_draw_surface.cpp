/*
 * Holds a surface's pixels in memory and carries out locks, blits and flips on them. A call that
 * may alter pixels raises revision_ and records the change, either as rectangles through
 * note_changed or as the whole surface. Blt, BltParts and Flip then hand a primary surface to its
 * owner to be shown, while a writing Lock makes the owner let go of the frame. Blits and flips
 * refuse locked surfaces, so the pointer from Lock keeps matching its surface until Unlock. The
 * owner, back buffer and clipper are held by reference and released in the destructor.
 */
#include "platform/video/direct_draw_surface.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

#include "platform/video/direct_draw.h"

namespace platform {

namespace {

// Rows are padded to a multiple of 64 bytes, so callers must step by the pitch.
int padded_pitch(int width, int bytes_per_pixel) {
    const int row = width * bytes_per_pixel;
    // Rounds up: 33 pixels of 2 bytes make 66, and (66 + 63) / 64 = 2 gives a pitch of 128, while
    // a row of exactly 64 stays 64.
    return (row + 63) / 64 * 64;
}

} // namespace

// pitch_ is computed from bytes_per_pixel_, so that member must stay declared before it. At least
// one byte is requested, because calloc may answer null for a size of zero and that would pass for
// a lack of memory.
DirectDrawSurface::DirectDrawSurface(DirectDraw* owner, int width, int height, PixelFormat format, uint32_t caps)
    : owner_(owner),
      width_(width),
      height_(height),
      format_(format),
      caps_(caps),
      bytes_per_pixel_(bytes_per_pixel(format)),
      pitch_(padded_pitch(width, bytes_per_pixel_)),
      pixels_(static_cast<uint8_t*>(std::calloc(std::max<size_t>(size_t(pitch_) * size_t(height), 1), 1))) {
    if (!pixels_)
        throw std::bad_alloc();
    // Taken only after the allocation succeeded: a throwing constructor runs no destructor, so an
    // earlier reference would never be given back.
    owner_->AddRef();
}

DirectDrawSurface::~DirectDrawSurface() {
    // The owner must hear of this while the pixels still exist; they are freed after the
    // destructor's body, and the owner itself is released last.
    if (caps_ & DDSCAPS_PRIMARYSURFACE)
        owner_->release_frame(*this);
    if (back_buffer_ != nullptr)
        back_buffer_->Release();
    if (clipper_ != nullptr)
        clipper_->Release();
    owner_->Release();
}

uint32_t DirectDrawSurface::AddRef() { return ++references_; }

uint32_t DirectDrawSurface::Release() {
    // The count is kept in a local because the members are gone after the delete.
    const uint32_t left = --references_;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT DirectDrawSurface::Lock(RECT* rect, DDSURFACEDESC* desc, uint32_t flags, void*) {
    if (rect != nullptr || desc == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    // Requested failures come before the busy test and leave the lock state, revision and
    // description untouched.
    if (failing_locks_ > 0) {
        --failing_locks_;
        return DDERR_SURFACELOST;
    }
    if (locked_) {
        return DDERR_SURFACEBUSY;
    }
    // Writes through the lock change the frame on screen without a present.
    if ((flags & DDLOCK_READONLY) == 0) {
        ++revision_;
        changed_whole_ = true;
        if (caps_ & DDSCAPS_PRIMARYSURFACE)
            owner_->release_frame(*this);
    }
    locked_ = true;
    ++lock_calls_;
    GetSurfaceDesc(desc);
    // GetSurfaceDesc resets the whole description, so the pointer and its flag can only be added
    // after it.
    desc->dwFlags |= DDSD_LPSURFACE;
    desc->lpSurface = pixels_.get();
    return DD_OK;
}

HRESULT DirectDrawSurface::Unlock(void*) {
    if (!locked_) {
        return DDERR_NOTLOCKED;
    }
    locked_ = false;
    return DD_OK;
}

HRESULT DirectDrawSurface::GetSurfaceDesc(DDSURFACEDESC* desc) {
    if (desc == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    *desc = DDSURFACEDESC{};
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = uint32_t(width_);
    desc->dwHeight = uint32_t(height_);
    desc->lPitch = pitch_;
    desc->ddpfPixelFormat = describe(format_);
    desc->ddsCaps.dwCaps = caps_;
    if (has_source_key_) {
        desc->dwFlags |= DDSD_CKSRCBLT;
        desc->ddckCKSrcBlt = source_key_;
    }
    if (back_buffer_ != nullptr) {
        desc->dwFlags |= DDSD_BACKBUFFERCOUNT;
        desc->dwBackBufferCount = 1;
    }
    return DD_OK;
}

HRESULT DirectDrawSurface::GetPixelFormat(DDPIXELFORMAT* format) {
    if (format == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    *format = describe(format_);
    return DD_OK;
}

HRESULT DirectDrawSurface::SetColorKey(uint32_t flags, DDCOLORKEY* key) {
    if ((flags & DDCKEY_SRCBLT) == 0) {
        return DDERR_UNSUPPORTED;
    }
    // A null key only clears the flag and leaves the old value in source_key_, so has_source_key_
    // decides whether the key counts.
    has_source_key_ = key != nullptr;
    if (key != nullptr) {
        source_key_ = *key;
    }
    return DD_OK;
}

HRESULT DirectDrawSurface::GetColorKey(uint32_t flags, DDCOLORKEY* key) {
    if ((flags & DDCKEY_SRCBLT) == 0 || key == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    if (!has_source_key_) {
        return make_dd_result(215); // DDERR_NOCOLORKEY
    }
    *key = source_key_;
    return DD_OK;
}

HRESULT DirectDrawSurface::SetClipper(DirectDrawClipper* clipper) {
    // The new reference is taken before the old one is dropped, so setting the same clipper again
    // cannot destroy it in between.
    if (clipper != nullptr)
        clipper->AddRef();
    if (clipper_ != nullptr)
        clipper_->Release();
    clipper_ = clipper;
    return DD_OK;
}

HRESULT DirectDrawSurface::GetAttachedSurface(DDSCAPS* caps, DirectDrawSurface** out) {
    if (caps == nullptr || out == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    *out = nullptr;
    if (back_buffer_ == nullptr || (caps->dwCaps & DDSCAPS_BACKBUFFER) == 0) {
        return make_dd_result(255); // DDERR_NOTFOUND
    }
    // The caller gets a reference of its own and must release it.
    back_buffer_->AddRef();
    *out = back_buffer_;
    return DD_OK;
}

HRESULT DirectDrawSurface::Flip(DirectDrawSurface* target, uint32_t) {
    // A null target means the one back buffer; naming another surface is refused.
    if (back_buffer_ == nullptr || (target != nullptr && target != back_buffer_)) {
        return DDERR_NOTFLIPPABLE;
    }
    if (locked_ || back_buffer_->locked_) {
        return DDERR_SURFACEBUSY;
    }
    // Only the buffers change hands, no bytes are copied, so the back buffer now holds the former
    // front frame. Pointers kept from an earlier lock now belong to the other surface, and both
    // count as changed throughout.
    std::swap(pixels_, back_buffer_->pixels_);
    ++revision_;
    ++back_buffer_->revision_;
    changed_whole_ = true;
    back_buffer_->changed_whole_ = true;
    present_if_primary();
    return DD_OK;
}

bool DirectDrawSurface::rect_inside(const RECT& r) const {
    // Right and bottom are exclusive, so they may equal the surface's size; empty and reversed
    // rectangles fail.
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= width_ &&
           r.bottom <= height_;
}

uint32_t DirectDrawSurface::read_pixel(int x, int y) const {
    const uint8_t* p = pixels_.get() + ptrdiff_t(y) * pitch_ + ptrdiff_t(x) * bytes_per_pixel_;
    uint32_t value = 0;
    for (int i = 0; i < bytes_per_pixel_; ++i) {
        value |= uint32_t(p[i]) << (8 * i);
    }
    return value;
}

void DirectDrawSurface::write_pixel(int x, int y, uint32_t value) {
    uint8_t* p = pixels_.get() + ptrdiff_t(y) * pitch_ + ptrdiff_t(x) * bytes_per_pixel_;
    // The low byte goes first and only the pixel's own bytes are touched: 0x112233 in a 3-byte
    // format is stored as 33 22 11.
    for (int i = 0; i < bytes_per_pixel_; ++i) {
        p[i] = uint8_t(value >> (8 * i));
    }
}

// Leaves out the unused X bits, so that Blt's key comparison does not depend on what they hold.
uint32_t DirectDrawSurface::colour_bits() const {
    const DDPIXELFORMAT pf = describe(format_);
    return pf.dwRBitMask | pf.dwGBitMask | pf.dwBBitMask;
}

void DirectDrawSurface::note_changed(const RECT& part) {
    // Beyond a few dozen parts the window is better copied whole.
    constexpr size_t kMostParts = 64;
    if (changed_whole_)
        return;
    // The 65th part turns the list into a whole-surface change, which also bounds its growth.
    if (changed_parts_.size() == kMostParts) {
        changed_whole_ = true;
        changed_parts_.clear();
        return;
    }
    changed_parts_.push_back(part);
}

void DirectDrawSurface::present_if_primary() {
    if (caps_ & DDSCAPS_PRIMARYSURFACE) {
        owner_->present(*this);
    }
}

HRESULT DirectDrawSurface::Blt(RECT* dst, DirectDrawSurface* src, RECT* src_rect, uint32_t flags, void*) {
    if (src == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    if (src->format_ != format_) {
        return DDERR_INVALIDPIXELFORMAT;
    }
    if (locked_ || src->locked_) {
        return DDERR_SURFACEBUSY;
    }
    RECT d = dst != nullptr ? *dst : RECT{0, 0, width_, height_};
    RECT s = src_rect != nullptr ? *src_rect : RECT{0, 0, src->width_, src->height_};
    if (!src->rect_inside(s) || d.left >= d.right || d.top >= d.bottom) {
        return DDERR_INVALIDRECT;
    }
    // Source position of destination column x, in 16.16, sampling pixel centres.
    const int64_t dw = d.right - d.left;
    const int64_t dh = d.bottom - d.top;
    // Doubling 2 columns to 4 gives a step of 32768 and, from zero, an origin of 16384; columns 0
    // to 3 then read source columns 0, 0, 1, 1. The division rounds down, so the last sample stays
    // inside the source rectangle.
    const int64_t step_x = (int64_t(s.right - s.left) << 16) / dw;
    const int64_t step_y = (int64_t(s.bottom - s.top) << 16) / dh;
    // Taken from the uncut destination, so the clipping below does not shift the picture: 8
    // columns placed unscaled at -2 give an origin of 163840, and surface column 0 reads source
    // column 2.
    const int64_t origin_x = (int64_t(s.left) << 16) + step_x / 2 - (int64_t(d.left) * step_x);
    const int64_t origin_y = (int64_t(s.top) << 16) + step_y / 2 - (int64_t(d.top) * step_y);
    if (!rect_inside(d)) {
        // An attached clipper only permits the cut to this surface's bounds; its window is not
        // consulted here.
        if (clipper_ == nullptr) {
            return DDERR_INVALIDRECT;
        }
        d.left = std::max(d.left, 0);
        d.top = std::max(d.top, 0);
        d.right = std::min(d.right, width_);
        d.bottom = std::min(d.bottom, height_);
        // Nothing visible is left, which counts as success without a new revision or a present.
        if (d.left >= d.right || d.top >= d.bottom) {
            return DD_OK;
        }
    }
    // Raised before the rows are compared, so a blit that finds them all equal still moves the
    // revision.
    ++revision_;
    const bool keyed = (flags & DDBLT_KEYSRC) != 0 && src->has_source_key_;
    const bool stretched = dw != s.right - s.left || dh != s.bottom - s.top;

    // A copy within one surface reads a snapshot of the source when the parts meet.
    const DirectDrawSurface* from = src;
    const uint8_t* from_pixels = src->pixels_.get();
    if (src == this) {
        // The whole surface is copied, which keeps the pitch and offsets the same for the snapshot
        // as for the live pixels.
        overlap_scratch_.assign(pixels_.get(), pixels_.get() + size_t(pitch_) * size_t(height_));
        from_pixels = overlap_scratch_.data();
    }
    auto source_pixel = [&](int x, int y) {
        const uint8_t* p = from_pixels + ptrdiff_t(y) * from->pitch_ + ptrdiff_t(x) * bytes_per_pixel_;
        uint32_t value = 0;
        for (int i = 0; i < bytes_per_pixel_; ++i) {
            value |= uint32_t(p[i]) << (8 * i);
        }
        return value;
    };

    if (!keyed && !stretched) {
        const int row_bytes = (d.right - d.left) * bytes_per_pixel_;
        const int sx = s.left + (d.left - (dst != nullptr ? dst->left : 0));
        const int sy0 = s.top + (d.top - (dst != nullptr ? dst->top : 0));
        // The window's frame mostly repeats the one before: only its rows that differ are written,
        // and only they are told to the window as changed, in runs of rows.
        const bool primary = (caps_ & DDSCAPS_PRIMARYSURFACE) != 0;
        int run = -1; // the first row of the run of changed rows being passed; -1 outside one
        for (int y = d.top; y < d.bottom; ++y) {
            uint8_t* to = pixels_.get() + ptrdiff_t(y) * pitch_ + ptrdiff_t(d.left) * bytes_per_pixel_;
            const uint8_t* row = from_pixels + ptrdiff_t(sy0 + y - d.top) * from->pitch_ + ptrdiff_t(sx) * bytes_per_pixel_;
            // Off-screen surfaces skip the comparison and copy every row, which makes one run of
            // the whole height.
            const bool differs = !primary || std::memcmp(to, row, size_t(row_bytes)) != 0;
            if (differs) {
                std::memcpy(to, row, size_t(row_bytes));
                if (run < 0)
                    run = y;
            } else if (run >= 0) {
                // Row y is the first equal one and serves as the exclusive bottom: if rows 3 and 4
                // differ, the part spans 3 to 5.
                note_changed({d.left, run, d.right, y});
                run = -1;
            }
        }
        // A run that reaches the last row meets no equal row to close it.
        if (run >= 0)
            note_changed({d.left, run, d.right, d.bottom});
    } else {
        const uint32_t mask = colour_bits();
        const uint32_t low = src->source_key_.dwColorSpaceLowValue & mask;
        const uint32_t high = src->source_key_.dwColorSpaceHighValue & mask;
        for (int y = d.top; y < d.bottom; ++y) {
            const int sy = int((origin_y + int64_t(y) * step_y) >> 16);
            for (int x = d.left; x < d.right; ++x) {
                const int sx = int((origin_x + int64_t(x) * step_x) >> 16);
                const uint32_t value = source_pixel(sx, sy);
                if (keyed) {
                    const uint32_t bits = value & mask;
                    // The range is inclusive and compares the packed colour as one number, not
                    // channel by channel: a key of 0x10 to 0x110 also skips 0xFF. A high value
                    // below the low one leaves just the low colour.
                    if (bits >= low && bits <= std::max(low, high)) {
                        continue;
                    }
                }
                write_pixel(x, y, value);
            }
        }
        // The whole cut rectangle is recorded, including pixels the key skipped.
        note_changed(d);
    }
    present_if_primary();
    return DD_OK;
}

HRESULT DirectDrawSurface::BltParts(const std::vector<RECT>& parts, DirectDrawSurface* src, int dx, int dy) {
    // Rows are copied directly with memcpy, which must not overlap, so a surface cannot be its own
    // source here.
    if (src == nullptr || src == this) {
        return DDERR_INVALIDPARAMS;
    }
    if (src->format_ != format_) {
        return DDERR_INVALIDPIXELFORMAT;
    }
    if (locked_ || src->locked_) {
        return DDERR_SURFACEBUSY;
    }
    ++revision_;
    for (const RECT& part : parts) {
        // The cut is made in source coordinates: with dx = -5, source columns below 5 would land
        // left of this surface, and with dx = 10 on a width of 100 the right edge stops at 90.
        const int left = std::max({part.left, 0, -dx});
        const int top = std::max({part.top, 0, -dy});
        const int right = std::min({part.right, src->width_, width_ - dx});
        const int bottom = std::min({part.bottom, src->height_, height_ - dy});
        // An empty width must not reach the memcpy, where a negative difference would become a
        // huge size.
        for (int y = top; y < bottom && left < right; ++y) {
            std::memcpy(pixels_.get() + ptrdiff_t(y + dy) * pitch_ + ptrdiff_t(left + dx) * bytes_per_pixel_,
                        src->pixels_.get() + ptrdiff_t(y) * src->pitch_ + ptrdiff_t(left) * bytes_per_pixel_,
                        size_t(right - left) * size_t(bytes_per_pixel_));
        }
        // Recorded in this surface's coordinates, hence the shift by (dx, dy).
        if (left < right && top < bottom)
            note_changed({left + dx, top + dy, right + dx, bottom + dy});
    }
    present_if_primary();
    return DD_OK;
}

} // namespace platform
