/*
 * Plays a queue of logos and calls the finish handler when it runs empty. on_calculate takes a
 * time step off the current phase and marks the screen, on_draw paints the front logo at the
 * resulting opacity, and Impl::advance changes the phase once its time is used up. When animations
 * wait for frames, advance runs after a drawn frame or after a step whose picture is already on
 * screen; otherwise on_calculate calls it directly. The fields about the last frame let an
 * unchanged step go without drawing and a changed one repaint only part of the screen.
 */
#include "vexlo/screens/logo_fader_screen.h"

#include <algorithm>
#include <cmath>
#include <list>

#include "kavo/app/dd_interface.h"
#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/draw_mode.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/image_cast.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/widgets/flash_widget.h"
#include "vexlo/app/app.h"
#include "vexlo/gui/control.h"
#include "vexlo/gui/events.h"
#include "vexlo/gui/screen_system.h"
#include "vexlo/resources/skin.h"
#include "vexlo/screens/standing_frame.h"

namespace tarvo::vexlo {

namespace {

math::Dimensions2<int> application_size() {
    if (Kavo::gKavoApp)
        return {Kavo::gKavoApp->mWidth, Kavo::gKavoApp->mHeight};
    return screen_dimensions();
}

// Takes any press and any key, wherever it lands, and never becomes the taker.
class CancelControl : public Control {
public:
    CancelControl(Control& parent, std::function<void()> handler) : handler_(std::move(handler)) {
        parent.add_child(*this);
    }

    AcceptResult accepts_event(const events::Event& event) override {
        return AcceptResult(dynamic_cast<const SelectPressEvent*>(&event) != nullptr ||
                            dynamic_cast<const KeyPressEvent*>(&event) != nullptr);
    }
    ProcessResult process_event(const events::Event&) override {
        handler_();
        return ProcessResult(false);
    }

private:
    std::function<void()> handler_;
};

// The bounding rectangle of both; an empty one adds nothing.
Kavo::Rect bounding(const Kavo::Rect& a, const Kavo::Rect& b) {
    if (a.mWidth <= 0 || a.mHeight <= 0)
        return b;
    if (b.mWidth <= 0 || b.mHeight <= 0)
        return a;
    return a.Union(b);
}

const Kavo::Rect logo_layout(0, 0, 800, 600);

} // namespace

void ImageLogoFaderObject::draw(Kavo::Graphics& g, float opacity) {
    if (!image_ || !g.mDestImage)
        return;
    // Clipped to the layout and to the clip of g, so a partial redraw stays within the changed
    // area.
    g.mDestImage->StretchBlt(image_.get(), logo_layout, Kavo::Rect(0, 0, image_->GetWidth(), image_->GetHeight()),
                             logo_layout.Intersection(g.GetClipRect()),
                             Kavo::Color(255, 255, 255, int(opacity * 255 + 0.5f)), Kavo::DRAWMODE_NORMAL, true);
}

std::optional<Kavo::Rect> ImageLogoFaderObject::drawn_area() {
    if (area_found_)
        return area_;
    // Set before the search, so a failed one is not repeated either. An image without readable
    // bits keeps answering none, and its frames are then drawn in full.
    area_found_ = true;
    Kavo::MemoryImage* image = image_ ? Kavo::AsMemoryImage(image_.get()) : nullptr;
    const uint32_t* bits = image ? image->GetBits() : nullptr;
    if (bits == nullptr || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return area_;
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    // Half-open bounds that start inside out. If no pixel has a non-zero alpha (the top byte),
    // left stays at width and right at 0, and the answer is an empty rectangle: known to show
    // nothing, unlike none.
    int left = width, top = height, right = 0, bottom = 0;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = bits + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x)
            if (row[x] >> 24 != 0) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    }
    area_ = Kavo::Rect();
    if (left >= right)
        return area_;
    // Stretched onto the layout, with room for the filter's reach into the neighbouring pixels.
    const double scale_x = double(logo_layout.mWidth) / width;
    const double scale_y = double(logo_layout.mHeight) / height;
    // For a 400 x 300 image the scale is 2 and the reach 3, so visible columns 100 to 199 give x
    // from 197 to 403 on the layout.
    const int reach_x = int(std::ceil(scale_x)) + 1;
    const int reach_y = int(std::ceil(scale_y)) + 1;
    const int x0 = int(std::floor(left * scale_x)) - reach_x;
    const int y0 = int(std::floor(top * scale_y)) - reach_y;
    const int x1 = int(std::ceil(right * scale_x)) + reach_x;
    const int y1 = int(std::ceil(bottom * scale_y)) + reach_y;
    area_ = logo_layout.Intersection(Kavo::Rect(x0, y0, x1 - x0, y1 - y0));
    return area_;
}

struct FlashLogoFaderObject::Impl : public Kavo::FlashWidget {
    // Black over the movie: opaque at opacity 0, gone at 1.
    struct Fader : public Kavo::Widget {
        explicit Fader(Impl& owner) : owner(owner) {}
        void Draw(Kavo::Graphics& g) override {
            Kavo::MemoryImage* cover = owner.cover.get();
            if (!g.mDestImage)
                return;
            // The cover's alpha runs against the opacity: 0.25 gives 0.75 * 255 + 0.5, cut to 191.
            g.mDestImage->Blt(cover, 0, 0, Kavo::Rect(0, 0, cover->GetWidth(), cover->GetHeight()),
                              Kavo::Color(255, 255, 255, int((1 - owner.opacity) * 255 + 0.5f)),
                              Kavo::DRAWMODE_NORMAL);
        }
        Impl& owner;
    };

    Impl() : Kavo::FlashWidget(0, nullptr), fader(*this) {}

    Fader fader;
    float opacity = 0;
    std::shared_ptr<Kavo::MemoryImage> cover;
};

FlashLogoFaderObject::FlashLogoFaderObject(const std::string& movie_file) : impl_(std::make_unique<Impl>()) {
    const math::Dimensions2<int> size = application_size();
    impl_->Resize(0, 0, size.width(), size.height());
    impl_->StartAnimation(movie_file);
    impl_->fader.Resize(0, 0, size.width(), size.height());
    impl_->cover = std::make_shared<Kavo::MemoryImage>();
    impl_->cover->Create(size.width(), size.height());
    impl_->cover->Clear();
    {
        Kavo::Graphics g(impl_->cover.get());
        g.FillRect(0, 0, size.width(), size.height());
    }
    impl_->AddWidget(&impl_->fader);
}

// The fader is a member of Impl and would be destroyed before the widget base that lists it as a
// child, so it is taken out first.
FlashLogoFaderObject::~FlashLogoFaderObject() { impl_->RemoveWidget(&impl_->fader); }

void FlashLogoFaderObject::draw(Kavo::Graphics& g, float opacity) {
    // Set before drawing, as the fader reads it from its owner.
    impl_->opacity = opacity;
    impl_->Draw(g);
    impl_->fader.Draw(g);
}

struct LogoFaderScreen::Impl {
    explicit Impl(LogoFaderScreen& screen) : parent(&screen.control()), cancel(*parent, [this] { on_cancel(); }) {}

    void on_cancel() {
        logos.clear();
        // The pointer does not own its logo. Left in place, it could match a later logo that
        // happens to get the same address.
        drawn_logo = nullptr;
        finish();
    }
    // Reached on a skip, after the last logo and at each on_calculate with an empty queue, so the
    // handler has to bear repeated calls.
    void finish() const {
        if (on_finish)
            on_finish();
    }
    // Moves on by one phase at most, and time overshot is dropped. With the defaults, 62 steps of
    // 0.032 leave 0.016 of a fade of 2 seconds, and the 63rd ends it.
    void advance() {
        if (logos.empty() || remaining > 0)
            return;
        switch (phase) {
        case 1:
            phase = 2;
            remaining = show_time;
            break;
        case 2:
            phase = 3;
            remaining = fade_time;
            break;
        case 3:
            logos.pop_front();
            drawn_logo = nullptr;
            if (logos.empty()) {
                phase = 0;
                finish();
            } else {
                phase = 1;
                remaining = fade_time;
            }
            break;
        default:
            break;
        }
    }
    // With 1.5 of 2 seconds remaining, fading in gives 0.25 and fading out 0.75. The last step of
    // a fade-out can overshoot to just below 0, which the callers treat as 0.
    float opacity() const {
        float value = 0;
        if (phase == 1)
            value = (fade_time - remaining) / fade_time;
        else if (phase == 3)
            value = 1 - (fade_time - remaining) / fade_time;
        else if (phase == 2)
            value = 1;
        // A fade time of 0 divides by zero: NaN and infinity clamp to 1 here.
        return value < 1 ? value : 1;
    }

    // Whether the frame on screen already shows the current step: the same still logo at the same
    // opacity over the same background.
    bool shows_current_step() const {
        if (phase == 0 || logos.empty() || !logos.front()->still())
            return false;
        // An overshooting last fade-in step is already clamped to 1, the opacity of the whole
        // showing phase, so a still logo needs no further frame until it fades out.
        const float now = opacity();
        return drawn_logo == logos.front().get() && (now > 0 ? now : 0.0f) == drawn_opacity;
    }

    std::list<std::shared_ptr<LogoFaderObject>> logos;
    // The plain background, filled at every draw: a picture of it would cost a full-screen copy
    // and a premultiplied second picture for the same pixels.
    Kavo::Color background;
    Kavo::Rect background_area;
    // What the last drawn frame showed: the logo (null for the background alone, or one gone since)
    // and its opacity.
    const LogoFaderObject* drawn_logo = nullptr;
    float drawn_opacity = 0.0f;
    // The last frame, while it may stand on the display surface, and where it showed more than the
    // background (none where that is not known).
    StandingFrame standing;
    std::optional<Kavo::Rect> drawn_area;
    bool drew_in_part = false;
    float show_time = 2.0f;
    float fade_time = 2.0f;
    float remaining = 0.0f;
    // Starts true so that the first step does not wait for a frame; on_calculate clears it and
    // on_draw sets it again.
    bool drawn = true;
    int phase = 0;
    float time_step = 0.032f;
    std::function<void()> on_finish;
    // Declared before cancel, because members are initialised in this order and cancel's
    // constructor needs it.
    Control* parent;
    CancelControl cancel;
};

LogoFaderScreen::LogoFaderScreen(ScreenSystem& screen_system)
    : BasicScreen(screen_system, ""), impl_(std::make_unique<Impl>(*this)) {
    set_background_color(Kavo::Color(0, 0, 0));
    // The fade changes only at its steps, which mark the screen.
    draw_only_when_marked();
    // The empty skin path leaves the root without a background to take a size from.
    control().set_position({0, 0});
    control().set_dimensions(application_size());
}

LogoFaderScreen::~LogoFaderScreen() = default;

void LogoFaderScreen::add_image(std::shared_ptr<Kavo::Image> image) {
    add_logo(std::make_shared<ImageLogoFaderObject>(std::move(image)));
}

void LogoFaderScreen::add_logo(std::shared_ptr<LogoFaderObject> logo) { impl_->logos.push_back(std::move(logo)); }

void LogoFaderScreen::set_show_time(float seconds) { impl_->show_time = seconds; }

// A change during a fade shifts the opacity at once: opacity() divides by the new value while the
// remaining time still counts from the old one.
void LogoFaderScreen::set_fade_time(float seconds) { impl_->fade_time = seconds; }

void LogoFaderScreen::set_time_step(float seconds) { impl_->time_step = seconds; }

void LogoFaderScreen::set_background_color(const Kavo::Color& color) {
    const math::Dimensions2<int> size = application_size();
    impl_->background = color;
    impl_->background_area = Kavo::Rect(0, 0, size.width(), size.height());
    // Both memories of the last frame go; otherwise the next step could skip drawing, or repaint
    // only the logos' area and leave the old color around it.
    impl_->drawn_logo = nullptr;
    impl_->standing.forget();
}

void LogoFaderScreen::set_on_finish(std::function<void()> handler) { impl_->on_finish = std::move(handler); }

int LogoFaderScreen::phase() const { return impl_->phase; }

bool LogoFaderScreen::drew_in_part() const { return impl_->drew_in_part; }

void LogoFaderScreen::on_calculate() {
    Impl& d = *impl_;
    if (d.logos.empty()) {
        d.finish();
        return;
    }
    if (!d.drawn && animations_wait_for_frames())
        return;
    // The same call also takes off the first step, so with the defaults the first frame has
    // opacity 0.016 rather than 0.
    if (d.phase == 0) {
        d.phase = 1;
        d.remaining = d.fade_time;
    }
    d.remaining -= d.time_step;
    // No frame will follow this step, so on_draw cannot advance the phase and it has to happen
    // here.
    if (animations_wait_for_frames() && d.shows_current_step()) {
        d.advance();
        return;
    }
    d.drawn = false;
    control().mark_dirty();
    // A demo's replay draws at other moments than its recording: there the phases change by the steps alone.
    if (!animations_wait_for_frames())
        d.advance();
}

void LogoFaderScreen::on_draw(Kavo::Graphics& g) {
    Impl& d = *impl_;
    d.drawn = true;
    d.drawn_logo = nullptr;
    d.drawn_opacity = 0;
    LogoFaderObject* logo = d.phase == 0 || d.logos.empty() ? nullptr : d.logos.front().get();
    const float opacity = logo != nullptr ? d.opacity() : 0.0f;
    // An empty rectangle means that the frame shows the background alone; none means that the logo
    // cannot tell, which rules out a partial redraw now and at the next frame.
    const std::optional<Kavo::Rect> area = logo != nullptr && opacity > 0 ? logo->drawn_area() : Kavo::Rect();
    const bool alone = screen_system().shows_alone(*this);
    // Where the last frame still stands, only where its logo or this one shows differs from it.
    Kavo::Graphics part(g);
    d.drew_in_part = area && d.drawn_area && d.standing.stands(g, alone);
    if (d.drew_in_part) {
        // Covers the old area to erase it and the new one to paint it: logos at x 100 to 300 and
        // then 250 to 500 repaint 100 to 500.
        const Kavo::Rect changed = bounding(*area, *d.drawn_area).Intersection(d.background_area);
        part.ClipRect(changed);
        if (Kavo::gKavoApp && Kavo::gKavoApp->mDDInterface)
            Kavo::gKavoApp->mDDInterface->NoteFrameChangedOnlyIn(changed);
    }
    const Kavo::Color previous = part.GetColor();
    part.SetColor(d.background);
    part.FillRect(d.background_area);
    part.SetColor(previous);
    // Replaced only now, as the choice above still needed the area of the frame before.
    d.drawn_area = area;
    if (logo != nullptr) {
        // Remembered even at opacity 0, so that shows_current_step can recognise a frame on which
        // this logo was not visible.
        d.drawn_logo = logo;
        if (opacity > 0) {
            logo->draw(part, opacity);
            d.drawn_opacity = opacity;
        }
    }
    d.standing.drawn(g, alone);
    // Comes last because advance may drop the logo from the queue, after which the pointer must
    // not be used, and may call the finish handler.
    if (logo != nullptr && animations_wait_for_frames())
        d.advance();
}

} // namespace tarvo::vexlo
