// A farm day's frame on the built data set: the first town's farm with a flower in each bed, five
// seconds into the day, one game step of the screens and the whole frame drawn into an opaque 800x600
// image, as the main loop does between two presents. The reference is pixman drawing the same frame:
// every draw of one frame is recorded as the game makes it (fills, blits, blits at fractional places and
// turned, stretches; picture, place, colour) and composited by pixman in that order, the pictures
// premultiplied once beforehand and the opaque ones told as such; both draw onto the same black frame
// and must draw the same picture. Goals: the step and the frame at most 1.5 times pixman's drawing of
// the frame, and the drawing alone at most pixman's.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kavo/graphics/draw_mode.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/graphics/pixel_source.h"
#include "support/farm_day_on_data.h"
#include "support/ratio.h"
#include "support/same_work.h"
#include "support/stretch_samples.h"

namespace {

// A frame image that notes every draw made onto it, then draws it as a memory image does. Draws that
// a draw makes through another (a blit at a fractional place turned by no angle) are the outer one's.
class RecordingFrame : public Kavo::MemoryImage {
public:
    enum class Kind {
        Fill,
        Blit,
        Turned,
        Stretched
    };
    struct Draw {
        Kind kind = Kind::Fill;
        Kavo::Image* source = nullptr; // null for a fill
        Kavo::Rect from;               // the source rectangle, or the filled one
        int x = 0, y = 0;              // a blit's place
        float fx = 0, fy = 0, centerX = 0, centerY = 0;
        double angle = 0;    // a turned blit's place, centre and angle
        Kavo::Rect to;       // a stretch's destination rectangle
        Kavo::Rect clip;     // of the turned and stretched draws
        bool fast = false;   // an unfiltered stretch
        bool placed = false; // a turned draw that was a blit at a fractional place
        Kavo::Color color;
        int drawMode = 0;
    };
    std::vector<Draw> draws;
    int others = 0; // draws of other kinds (lines, outlines, spans, matrices, mirrors), not recorded

    void FillRect(const Kavo::Rect& rect, const Kavo::Color& color, int drawMode) override {
        Inner inner(
            *this, [&] { draws.push_back(Made(Kind::Fill, nullptr, rect)); }, color, drawMode);
        MemoryImage::FillRect(rect, color, drawMode);
    }
    void Blt(Kavo::Image* src, int x, int y, const Kavo::Rect& srcRect, const Kavo::Color& color,
             int drawMode) override {
        Inner inner(
            *this,
            [&] {
                Draw d = Made(Kind::Blit, src, srcRect);
                d.x = x;
                d.y = y;
                draws.push_back(d);
            },
            color, drawMode);
        MemoryImage::Blt(src, x, y, srcRect, color, drawMode);
    }
    void BltF(Kavo::Image* src, float x, float y, const Kavo::Rect& srcRect, const Kavo::Rect& clip,
              const Kavo::Color& color, int drawMode) override {
        Inner inner(
            *this,
            [&] {
                draws.push_back(Turned(src, x, y, srcRect, clip, 0, 0, 0));
                draws.back().placed = true;
            },
            color, drawMode);
        MemoryImage::BltF(src, x, y, srcRect, clip, color, drawMode);
    }
    void BltRotated(Kavo::Image* src, float x, float y, const Kavo::Rect& srcRect, const Kavo::Rect& clip,
                    const Kavo::Color& color, int drawMode, double angle, float centerX, float centerY) override {
        Inner inner(
            *this, [&] { draws.push_back(Turned(src, x, y, srcRect, clip, angle, centerX, centerY)); }, color,
            drawMode);
        MemoryImage::BltRotated(src, x, y, srcRect, clip, color, drawMode, angle, centerX, centerY);
    }
    void StretchBlt(Kavo::Image* src, const Kavo::Rect& destRect, const Kavo::Rect& srcRect, const Kavo::Rect& clip,
                    const Kavo::Color& color, int drawMode, bool fastStretch) override {
        Inner inner(
            *this,
            [&] {
                Draw d = Made(Kind::Stretched, src, srcRect);
                d.to = destRect;
                d.clip = clip;
                d.fast = fastStretch;
                draws.push_back(d);
            },
            color, drawMode);
        MemoryImage::StretchBlt(src, destRect, srcRect, clip, color, drawMode, fastStretch);
    }

    void DrawRect(const Kavo::Rect& rect, const Kavo::Color& color, int drawMode) override {
        Other other(*this);
        MemoryImage::DrawRect(rect, color, drawMode);
    }
    void DrawLine(double x1, double y1, double x2, double y2, const Kavo::Color& color, int drawMode) override {
        Other other(*this);
        MemoryImage::DrawLine(x1, y1, x2, y2, color, drawMode);
    }
    void DrawLineAA(double x1, double y1, double x2, double y2, const Kavo::Color& color, int drawMode) override {
        Other other(*this);
        MemoryImage::DrawLineAA(x1, y1, x2, y2, color, drawMode);
    }
    void FillScanLines(const Kavo::Span* spans, int count, const Kavo::Color& color, int drawMode) override {
        Other other(*this);
        MemoryImage::FillScanLines(spans, count, color, drawMode);
    }
    void FillScanLinesWithCoverage(const Kavo::Span* spans, int count, const Kavo::Color& color, int drawMode,
                                   const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                   int coverHeight) override {
        Other other(*this);
        MemoryImage::FillScanLinesWithCoverage(spans, count, color, drawMode, coverage, coverX, coverY, coverWidth,
                                               coverHeight);
    }
    void BltMatrix(Kavo::Image* src, float x, float y, const Kavo::Matrix3& matrix, const Kavo::Rect& clip,
                   const Kavo::Color& color, int drawMode, const Kavo::Rect& srcRect, bool blend) override {
        Other other(*this);
        MemoryImage::BltMatrix(src, x, y, matrix, clip, color, drawMode, srcRect, blend);
    }
    void BltTrianglesTex(Kavo::Image* texture, const Kavo::TriVertex (*triangles)[3], int count, const Kavo::Rect& clip,
                         const Kavo::Color& color, int drawMode, float offsetX, float offsetY, bool blend) override {
        Other other(*this);
        MemoryImage::BltTrianglesTex(texture, triangles, count, clip, color, drawMode, offsetX, offsetY, blend);
    }
    void BltMirror(Kavo::Image* src, int x, int y, const Kavo::Rect& srcRect, const Kavo::Color& color,
                   int drawMode) override {
        Other other(*this);
        MemoryImage::BltMirror(src, x, y, srcRect, color, drawMode);
    }
    void StretchBltMirror(Kavo::Image* src, const Kavo::Rect& destRect, const Kavo::Rect& srcRect,
                          const Kavo::Rect& clip, const Kavo::Color& color, int drawMode, bool fastStretch) override {
        Other other(*this);
        MemoryImage::StretchBltMirror(src, destRect, srcRect, clip, color, drawMode, fastStretch);
    }

private:
    // Notes the draw unless another draw is under way, and marks one under way while it lasts.
    struct Inner {
        template <typename Note>
        Inner(RecordingFrame& frame, Note note, const Kavo::Color& color, int drawMode) : f(frame) {
            if (f.depth_++ > 0)
                return;
            note();
            f.draws.back().color = color;
            f.draws.back().drawMode = drawMode;
        }
        ~Inner() { --f.depth_; }
        Inner(const Inner&) = delete;
        Inner& operator=(const Inner&) = delete;
        RecordingFrame& f;
    };
    struct Other {
        explicit Other(RecordingFrame& frame) : f(frame) { f.others += f.depth_++ == 0; }
        ~Other() { --f.depth_; }
        Other(const Other&) = delete;
        Other& operator=(const Other&) = delete;
        RecordingFrame& f;
    };
    static Draw Made(Kind kind, Kavo::Image* src, const Kavo::Rect& from) {
        Draw d;
        d.kind = kind;
        d.source = src;
        d.from = from;
        return d;
    }
    static Draw Turned(Kavo::Image* src, float x, float y, const Kavo::Rect& srcRect, const Kavo::Rect& clip,
                       double angle, float centerX, float centerY) {
        Draw d = Made(Kind::Turned, src, srcRect);
        d.fx = x;
        d.fy = y;
        d.clip = clip;
        d.angle = angle;
        d.centerX = centerX;
        d.centerY = centerY;
        return d;
    }
    int depth_ = 0;
};

// A recorded draw made again onto `frame`, as the game made it.
void DrawAgain(Kavo::MemoryImage& frame, const RecordingFrame::Draw& d) {
    switch (d.kind) {
    case RecordingFrame::Kind::Fill: frame.FillRect(d.from, d.color, d.drawMode); break;
    case RecordingFrame::Kind::Blit: frame.Blt(d.source, d.x, d.y, d.from, d.color, d.drawMode); break;
    case RecordingFrame::Kind::Turned:
        if (d.placed)
            frame.BltF(d.source, d.fx, d.fy, d.from, d.clip, d.color, d.drawMode);
        else
            frame.BltRotated(d.source, d.fx, d.fy, d.from, d.clip, d.color, d.drawMode, d.angle, d.centerX, d.centerY);
        break;
    case RecordingFrame::Kind::Stretched:
        frame.StretchBlt(d.source, d.to, d.from, d.clip, d.color, d.drawMode, d.fast);
        break;
    }
}

const char* KindName(RecordingFrame::Kind kind) {
    switch (kind) {
    case RecordingFrame::Kind::Fill: return "fill";
    case RecordingFrame::Kind::Blit: return "blit";
    case RecordingFrame::Kind::Turned: return "turned blit";
    case RecordingFrame::Kind::Stretched: return "stretch";
    }
    return "draw";
}

pixman_color_t PixmanColor(const Kavo::Color& c) {
    // pixman's colours are premultiplied, 16 bits a channel.
    const auto channel = [&](int v) { return uint16_t(v * c.mAlpha / 255 * 257); };
    return {channel(c.mRed), channel(c.mGreen), channel(c.mBlue), uint16_t(c.mAlpha * 257)};
}

bool IsWhite(const Kavo::Color& c) { return c.mRed == 255 && c.mGreen == 255 && c.mBlue == 255; }

// The recorded frame drawn by pixman onto `bits` (800x600 ARGB), each draw as ours draws it: fills as
// solid OVER (SRC when opaque); blits as OVER (ADD when additive) of the premultiplied picture whose
// colours are multiplied by the draw's colour beforehand, as the coloured blit multiplies them, through
// the colour's alpha as a solid mask when it is not opaque; turned blits through the same turn about the
// same centre, bilinear; stretches through the same scale on the sample positions of ours (nearest when
// unfiltered, bilinear when enlarging, box-averaged when shrinking). The pictures are premultiplied once
// beforehand, the opaque ones told as such, and each turned or stretched draw has its own view of its
// source rectangle with its transform set.
class PixmanFrame {
public:
    PixmanFrame(const std::vector<RecordingFrame::Draw>& draws, uint32_t* bits)
        : target_(pixman_image_create_bits(PIXMAN_a8r8g8b8, 800, 600, bits, 800 * 4)) {
        for (const auto& draw : draws) {
            const bool added = Add(draw);
            opOfDraw_.push_back(added ? int(ops_.size()) - 1 : -1);
            skipped += !added;
        }
    }
    ~PixmanFrame() {
        for (Op& op : ops_) {
            if (op.mask != nullptr)
                pixman_image_unref(op.mask);
            if (op.view != nullptr)
                pixman_image_unref(op.view);
        }
        for (auto& [key, picture] : pictures_)
            pixman_image_unref(picture.image);
        pixman_image_unref(target_);
    }
    PixmanFrame(const PixmanFrame&) = delete;
    PixmanFrame& operator=(const PixmanFrame&) = delete;

    void Draw() {
        for (const Op& op : ops_)
            DrawOp(op);
    }
    // The recorded draw `index` alone; false when the reference leaves it out.
    bool DrawOne(size_t index) {
        if (opOfDraw_[index] < 0)
            return false;
        DrawOp(ops_[size_t(opOfDraw_[index])]);
        return true;
    }

    int skipped = 0; // draws left out: sources that are no memory images, unfiltered tinted stretches (which
                     // draw nothing) and draws wholly clipped away

private:
    struct Op {
        pixman_op_t op = PIXMAN_OP_OVER;
        pixman_image_t* picture = nullptr; // the premultiplied picture, null for a fill
        pixman_image_t* view = nullptr;    // its source rectangle, transformed
        pixman_image_t* mask = nullptr;
        pixman_color_t fill{};
        int srcX = 0, srcY = 0;
        pixman_rectangle16_t rect{}; // on the frame
    };
    struct Premultiplied {
        std::vector<uint32_t> bits;
        pixman_image_t* image;
        pixman_format_code_t format;
        int width;
    };

    static pixman_rectangle16_t Box(int x0, int y0, int x1, int y1) {
        x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, 800), y1 = std::min(y1, 600);
        if (x1 <= x0 || y1 <= y0)
            return {0, 0, 0, 0};
        return {int16_t(x0), int16_t(y0), uint16_t(x1 - x0), uint16_t(y1 - y0)};
    }

    void DrawOp(const Op& op) {
        if (op.picture == nullptr) {
            pixman_image_fill_rectangles(op.op, target_, &op.fill, 1, &op.rect);
            return;
        }
        pixman_image_composite32(op.op, op.view != nullptr ? op.view : op.picture, op.mask, target_, op.srcX, op.srcY,
                                 0, 0, op.rect.x, op.rect.y, op.rect.width, op.rect.height);
    }

    bool Add(const RecordingFrame::Draw& d) {
        Op op;
        op.op = d.drawMode == Kavo::DRAWMODE_ADDITIVE ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
        if (d.kind == RecordingFrame::Kind::Fill) {
            op.fill = PixmanColor(d.color);
            if (d.color.mAlpha == 255 && op.op == PIXMAN_OP_OVER)
                op.op = PIXMAN_OP_SRC;
            op.rect = Box(d.from.mX, d.from.mY, d.from.mX + d.from.mWidth, d.from.mY + d.from.mHeight);
            ops_.push_back(op);
            return true;
        }
        const bool tinted = !IsWhite(d.color) || d.color.mAlpha != 255;
        // The unfiltered stretch draws only untinted; the filtered one leaves the colour out.
        if (d.kind == RecordingFrame::Kind::Stretched && d.fast && tinted)
            return false;
        const Kavo::Color colour = d.kind == RecordingFrame::Kind::Stretched ? Kavo::Color::White : d.color;
        const Premultiplied* picture = Picture(d.source, colour);
        if (picture == nullptr)
            return false;
        op.picture = picture->image;
        if (colour.mAlpha != 255) {
            const pixman_color_t alpha{0, 0, 0, uint16_t(colour.mAlpha * 257)};
            op.mask = pixman_image_create_solid_fill(&alpha);
        }
        const Kavo::Rect from = d.from.Intersection(Kavo::Rect(0, 0, d.source->mWidth, d.source->mHeight));
        switch (d.kind) {
        case RecordingFrame::Kind::Blit:
            op.srcX = from.mX + (d.x < 0 ? -d.x : 0);
            op.srcY = from.mY + (d.y < 0 ? -d.y : 0);
            op.rect = Box(d.x, d.y, d.x + from.mWidth, d.y + from.mHeight);
            break;
        case RecordingFrame::Kind::Turned: {
            Kavo::FRect area;
            if (!Kavo::MemoryImage::BltRotatedHelper(d.fx, d.fy, from, d.clip.Intersection(Kavo::Rect(0, 0, 800, 600)),
                                                     d.angle, d.centerX, d.centerY, area))
                return Skip(op);
            // Frame to picture: back about the centre from the place, into the source rectangle. The turned blit
            // samples at whole coordinates where pixman samples at pixel centres: half a pixel back on the frame,
            // half a pixel on in the picture.
            pixman_f_transform f;
            pixman_f_transform_init_translate(&f, -(d.fx + d.centerX) - 0.5, -(d.fy + d.centerY) - 0.5);
            pixman_f_transform_rotate(&f, nullptr, std::cos(d.angle), std::sin(d.angle));
            pixman_f_transform_translate(&f, nullptr, d.centerX + 0.5, d.centerY + 0.5);
            op.view = View(*picture, from);
            pixman_transform t;
            pixman_transform_from_pixman_f_transform(&t, &f);
            pixman_image_set_transform(op.view, &t);
            pixman_image_set_filter(op.view, PIXMAN_FILTER_BILINEAR, nullptr, 0);
            op.rect = Box(int(std::floor(area.mX)), int(std::floor(area.mY)), int(std::ceil(area.mX + area.mWidth)),
                          int(std::ceil(area.mY + area.mHeight)));
            op.srcX = op.rect.x, op.srcY = op.rect.y;
            break;
        }
        case RecordingFrame::Kind::Stretched: {
            if (d.to.mWidth <= 0 || d.to.mHeight <= 0)
                return Skip(op);
            op.view = View(*picture, from);
            bench::StretchAsOurs(op.view, from.mWidth, from.mHeight, d.to.mWidth, d.to.mHeight, d.fast);
            const Kavo::Rect on = d.to.Intersection(d.clip);
            op.rect = Box(on.mX, on.mY, on.mX + on.mWidth, on.mY + on.mHeight);
            op.srcX = op.rect.x - d.to.mX, op.srcY = op.rect.y - d.to.mY;
            break;
        }
        case RecordingFrame::Kind::Fill: break;
        }
        if (op.rect.width == 0)
            return Skip(op);
        ops_.push_back(op);
        return true;
    }

    bool Skip(Op& op) {
        if (op.mask != nullptr)
            pixman_image_unref(op.mask);
        if (op.view != nullptr)
            pixman_image_unref(op.view);
        return false;
    }

    // A view of `from` inside the picture, for the draw to give its transform and filter.
    static pixman_image_t* View(const Premultiplied& picture, const Kavo::Rect& from) {
        auto* first = const_cast<uint32_t*>(picture.bits.data()) + size_t(from.mY) * size_t(picture.width) + from.mX;
        return pixman_image_create_bits(picture.format, from.mWidth, from.mHeight, first, picture.width * 4);
    }

    // The source's pixels, their colours multiplied by `colour` as the coloured blit multiplies them
    // (c * k / 256), premultiplied; read without changing the form the image keeps them in.
    const Premultiplied* Picture(Kavo::Image* source, const Kavo::Color& colour) {
        const uint32_t tint = uint32_t(colour.mRed) << 16 | uint32_t(colour.mGreen) << 8 | uint32_t(colour.mBlue);
        const auto key = std::make_pair(source, IsWhite(colour) ? 0xFFFFFFu : tint);
        const auto found = pictures_.find(key);
        if (found != pictures_.end())
            return &found->second;
        auto* memory = dynamic_cast<Kavo::MemoryImage*>(source);
        if (memory == nullptr || !memory->PixelsReadable())
            return nullptr;
        const int width = source->mWidth, height = source->mHeight;
        Premultiplied& picture = pictures_[key];
        picture.width = width;
        picture.bits.resize(size_t(width) * size_t(height));
        Kavo::WithPixelSource(*memory, [&](const auto& pixels) {
            for (size_t i = 0; i < picture.bits.size(); ++i)
                picture.bits[i] = pixels[i];
        });
        const bool white = IsWhite(colour);
        const uint32_t k[3] = {uint32_t(colour.mBlue), uint32_t(colour.mGreen), uint32_t(colour.mRed)};
        bool opaque = true;
        for (uint32_t& p : picture.bits) {
            const uint32_t a = p >> 24;
            uint32_t out = a << 24;
            for (int c = 0; c < 3; ++c) {
                uint32_t v = p >> (8 * c) & 0xFF;
                if (!white)
                    v = v * k[c] / 256;
                out |= (v * a + 127) / 255 << (8 * c);
            }
            p = out;
            opaque = opaque && a == 255;
        }
        // An opaque picture is told to pixman as such, so that it copies instead of blending.
        picture.format = opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8;
        picture.image = pixman_image_create_bits(picture.format, width, height, picture.bits.data(), width * 4);
        return &picture;
    }

    pixman_image_t* target_;
    std::vector<Op> ops_;
    std::vector<int> opOfDraw_; // each recorded draw's op, or -1 where it is left out
    std::map<std::pair<Kavo::Image*, uint32_t>, Premultiplied> pictures_;
};

// The blends are pixman's up to rounding, and the turned and filtered samples pixman's up to where a
// sample falls on a pixel's edge: the whole frame, and each draw on its own as the stretch and rotation
// rows hold one.
constexpr bench::PictureBound kFrameBound{8, 0.01};
constexpr bench::PictureBound kDrawBound{8, 0.02};

// Each recorded draw made once by ours and once by the reference onto the frame as ours has drawn it up
// to that draw, starting from `start`: a draw of a few hundred pixels that the reference leaves out or
// draws otherwise is lost in the whole frame's share. Fails the row on the first draw that parts beyond
// the bound.
bool RequireSameDraws(benchmark::State& state, const std::vector<RecordingFrame::Draw>& draws, PixmanFrame& reference,
                      Kavo::MemoryImage& frame, std::vector<uint8_t> before) {
    const size_t size = before.size();
    void* bits = frame.GetBits();
    double worst = 0;
    int checked = 0;
    for (size_t i = 0; i < draws.size(); ++i) {
        bool drawn = false;
        const bench::Picture ours = bench::DrawnPicture(bits, before.data(), size, [&] {
            frame.BitsChanged();
            DrawAgain(frame, draws[i]);
        });
        const bench::Picture theirs = bench::DrawnPicture(bits, before.data(), size, [&] {
            frame.BitsChanged();
            drawn = reference.DrawOne(i);
        });
        frame.BitsChanged();
        if (drawn) {
            const bench::PictureDifference d =
                bench::ComparePictures(ours, theirs, bench::kArgb8888, kDrawBound.tolerance);
            ++checked;
            worst = std::max(worst, d.Share());
            if (d.Share() > kDrawBound.share) {
                const RecordingFrame::Draw& w = draws[i];
                const std::string error = "draw " + std::to_string(i) + " (a " + KindName(w.kind) + " of " +
                                          std::to_string(w.from.mWidth) + "x" + std::to_string(w.from.mHeight) +
                                          (w.kind == RecordingFrame::Kind::Stretched
                                               ? " onto " + std::to_string(w.to.mWidth) + "x" +
                                                     std::to_string(w.to.mHeight) + (w.fast ? ", unfiltered" : "")
                                               : std::string()) +
                                          ") parts from the reference's at " + std::to_string(d.differing) + " of " +
                                          std::to_string(d.either) + " pixels, beyond the bound of " +
                                          std::to_string(kDrawBound.share);
                state.SkipWithError(error.c_str());
                return false;
            }
        }
        before = ours.drawn;
    }
    state.counters["draws_checked"] = checked;
    state.counters["worst_draw_off"] = worst;
    return true;
}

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
    PixmanFrame reference(recorded.draws, frame.GetBits());
    const size_t size = size_t(800) * 600 * 4;
    // The same frame drawn both ways onto the same black frame.
    std::vector<uint8_t> black(size, 0);
    for (size_t i = 3; i < size; i += 4)
        black[i] = 0xFF;
    const bench::Picture ours = bench::DrawnPicture(frame.GetBits(), black.data(), size, [&] { day.draw(frame); });
    const bench::Picture theirs = bench::DrawnPicture(frame.GetBits(), black.data(), size, [&] { reference.Draw(); });
    frame.BitsChanged();
    state.counters["draws"] = double(recorded.draws.size());
    state.counters["unrecorded"] = double(recorded.others);
    state.counters["reference_skipped"] = double(reference.skipped);
    if (!bench::RequireSamePicture(state, ours, theirs, bench::kArgb8888, kFrameBound) ||
        !RequireSameDraws(state, recorded.draws, reference, frame, black))
        return;

    const auto frameOnce = [&] {
        if (withStep)
            day.update();
        day.draw(frame);
    };
    for (auto _ : state)
        frameOnce();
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
