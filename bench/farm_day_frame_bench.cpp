// A farm day's frame on the built data set: the first town's farm with a flower in each bed, five
// seconds into the day, one game step of the screens and the whole frame drawn into an opaque 800x600
// image, as the main loop does between two presents. The reference is pixman drawing the same frame:
// one frame's blits and fills are recorded as the game draws them (picture, place, colour) and
// composited by pixman in that order, the pictures premultiplied once beforehand and the opaque ones
// told as such; both draw onto the same black frame and must change the same pixels. Goals: the step
// and the frame at most 1.5 times pixman's drawing of the frame, and the drawing alone at most pixman's.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "kavo/graphics/draw_mode.h"
#include "kavo/graphics/memory_image.h"
#include "support/farm_day_on_data.h"
#include "support/ratio.h"
#include "support/same_work.h"

namespace {

// A frame image that notes every blit and fill drawn onto it, then draws it as a memory image does.
class RecordingFrame : public Kavo::MemoryImage {
public:
    struct Blit {
        Kavo::Image* source; // null for a fill
        int x, y;
        Kavo::Rect from; // the source rectangle, or the filled one
        Kavo::Color color;
        int drawMode;
    };
    std::vector<Blit> blits;
    int others = 0; // draws of other kinds (stretches, rotations, lines), not recorded

    void FillRect(const Kavo::Rect& rect, const Kavo::Color& color, int drawMode) override {
        blits.push_back({nullptr, rect.mX, rect.mY, rect, color, drawMode});
        MemoryImage::FillRect(rect, color, drawMode);
    }
    void Blt(Kavo::Image* src, int x, int y, const Kavo::Rect& srcRect, const Kavo::Color& color,
             int drawMode) override {
        blits.push_back({src, x, y, srcRect, color, drawMode});
        MemoryImage::Blt(src, x, y, srcRect, color, drawMode);
    }
    void BltF(Kavo::Image* src, float x, float y, const Kavo::Rect& srcRect, const Kavo::Rect& clip,
              const Kavo::Color& color, int drawMode) override {
        ++others;
        MemoryImage::BltF(src, x, y, srcRect, clip, color, drawMode);
    }
    void BltRotated(Kavo::Image* src, float x, float y, const Kavo::Rect& srcRect, const Kavo::Rect& clip,
                    const Kavo::Color& color, int drawMode, double angle, float centerX, float centerY) override {
        ++others;
        MemoryImage::BltRotated(src, x, y, srcRect, clip, color, drawMode, angle, centerX, centerY);
    }
    void StretchBlt(Kavo::Image* src, const Kavo::Rect& destRect, const Kavo::Rect& srcRect, const Kavo::Rect& clip,
                    const Kavo::Color& color, int drawMode, bool fastStretch) override {
        ++others;
        MemoryImage::StretchBlt(src, destRect, srcRect, clip, color, drawMode, fastStretch);
    }
};

pixman_color_t PixmanColor(const Kavo::Color& c) {
    // pixman's colours are premultiplied, 16 bits a channel.
    const auto channel = [&](int v) { return uint16_t(v * c.mAlpha / 255 * 257); };
    return {channel(c.mRed), channel(c.mGreen), channel(c.mBlue), uint16_t(c.mAlpha * 257)};
}

// The recorded frame drawn by pixman onto `bits` (800x600 ARGB): fills as solid OVER (SRC when
// opaque), blits as OVER (ADD when additive) of the premultiplied picture through the colour as a solid
// mask when it is not white.
class PixmanFrame {
public:
    PixmanFrame(const std::vector<RecordingFrame::Blit>& blits, uint32_t* bits)
        : target_(pixman_image_create_bits(PIXMAN_a8r8g8b8, 800, 600, bits, 800 * 4)) {
        for (const auto& blit : blits) {
            Op op{};
            op.blit = blit;
            if (blit.source != nullptr) {
                op.picture = Picture(blit.source);
                if (op.picture == nullptr) {
                    ++skipped;
                    continue;
                }
                const Kavo::Color& c = blit.color;
                if (c.mRed != 255 || c.mGreen != 255 || c.mBlue != 255 || c.mAlpha != 255) {
                    const pixman_color_t colour = PixmanColor(c);
                    op.mask = pixman_image_create_solid_fill(&colour);
                    pixman_image_set_component_alpha(op.mask, true);
                }
            } else {
                op.fill = PixmanColor(blit.color);
            }
            ops_.push_back(op);
        }
    }
    ~PixmanFrame() {
        for (Op& op : ops_)
            if (op.mask != nullptr)
                pixman_image_unref(op.mask);
        for (auto& [source, picture] : pictures_)
            pixman_image_unref(picture.image);
        pixman_image_unref(target_);
    }
    PixmanFrame(const PixmanFrame&) = delete;
    PixmanFrame& operator=(const PixmanFrame&) = delete;

    void Draw() {
        for (const Op& op : ops_) {
            const RecordingFrame::Blit& b = op.blit;
            if (op.picture == nullptr) {
                const pixman_rectangle16_t rect{int16_t(b.x), int16_t(b.y), uint16_t(b.from.mWidth),
                                                uint16_t(b.from.mHeight)};
                pixman_image_fill_rectangles(b.color.mAlpha == 255 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, target_, &op.fill,
                                             1, &rect);
                continue;
            }
            pixman_image_composite32(b.drawMode == Kavo::DRAWMODE_ADDITIVE ? PIXMAN_OP_ADD : PIXMAN_OP_OVER, op.picture,
                                     op.mask, target_, b.from.mX, b.from.mY, 0, 0, b.x, b.y, b.from.mWidth,
                                     b.from.mHeight);
        }
    }

    int skipped = 0; // blits of pictures without 32-bit pixels

private:
    struct Op {
        RecordingFrame::Blit blit;
        pixman_image_t* picture = nullptr;
        pixman_image_t* mask = nullptr;
        pixman_color_t fill{};
    };
    struct Premultiplied {
        std::vector<uint32_t> bits;
        pixman_image_t* image;
    };

    pixman_image_t* Picture(Kavo::Image* source) {
        const auto found = pictures_.find(source);
        if (found != pictures_.end())
            return found->second.image;
        auto* memory = dynamic_cast<Kavo::MemoryImage*>(source);
        const uint32_t* bits = memory != nullptr ? memory->GetBits() : nullptr;
        if (bits == nullptr)
            return nullptr;
        const int width = source->mWidth, height = source->mHeight;
        Premultiplied& picture = pictures_[source];
        picture.bits.assign(bits, bits + size_t(width) * size_t(height));
        bool opaque = true;
        for (uint32_t& p : picture.bits) {
            const uint32_t a = p >> 24;
            const auto scale = [&](int shift) { return ((p >> shift & 0xFF) * a + 127) / 255 << shift; };
            p = a << 24 | scale(16) | scale(8) | scale(0);
            opaque = opaque && a == 255;
        }
        // An opaque picture is told to pixman as such, so that it copies instead of blending.
        picture.image = pixman_image_create_bits(opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, width, height,
                                                 picture.bits.data(), width * 4);
        return picture.image;
    }

    pixman_image_t* target_;
    std::vector<Op> ops_;
    std::map<Kavo::Image*, Premultiplied> pictures_;
};

// `withStep`: a game step before each frame, as the main loop's update before its draw.
void FarmDayFrame(benchmark::State& state, bool withStep, bench::Goal goal) {
    bench::FarmDayOnData day;
    if (!day.error().empty()) {
        state.SkipWithError(day.error().c_str());
        return;
    }
    RecordingFrame recorded;
    bench::FarmDayOnData::make_screen(recorded);
    day.draw(recorded);
    Kavo::MemoryImage& frame = day.frame;
    PixmanFrame reference(recorded.blits, frame.GetBits());
    const size_t size = size_t(800) * 600 * 4;
    // The same frame drawn both ways onto the same black frame.
    std::vector<uint8_t> black(size, 0);
    for (size_t i = 3; i < size; i += 4)
        black[i] = 0xFF;
    const size_t ours = bench::PixelsChangedBy(frame.GetBits(), black.data(), size, 4, [&] { day.draw(frame); });
    const size_t theirs = bench::PixelsChangedBy(frame.GetBits(), black.data(), size, 4, [&] { reference.Draw(); });
    if (!bench::RequireSameWork(state, ours, theirs))
        return;

    const auto frameOnce = [&] {
        if (withStep)
            day.update();
        day.draw(frame);
    };
    for (auto _ : state)
        frameOnce();
    state.counters["blits"] = double(recorded.blits.size());
    state.counters["unrecorded"] = double(recorded.others + reference.skipped);
    bench::ReportRatio(
        state, 4, frameOnce, [&] { reference.Draw(); }, goal);
}

void BM_FarmDayFrame(benchmark::State& state) { FarmDayFrame(state, true, bench::AtMostTimesReference(1.5)); }
// The first day lasts 60 s of 33 ms steps: a thousand steps from its fifth second, and the ratio's
// few after them, stay inside the running day.
BENCHMARK(BM_FarmDayFrame)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_FarmDayFrame_DrawOnly(benchmark::State& state) { FarmDayFrame(state, false, bench::AtMostTimesReference(1)); }
BENCHMARK(BM_FarmDayFrame_DrawOnly)->Unit(benchmark::kMicrosecond);

} // namespace
