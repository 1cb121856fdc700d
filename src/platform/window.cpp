/*
 * Runs a window's message queue and shows pictures in it, through SDL or, headless, in memory
 * only. next_message hands out queued messages first, pumps SDL when the queue is empty, and turns
 * to hover and timers last, so both depend on the caller polling it. Pictures pass through show,
 * which uploads whole or changed parts into one streaming texture. Without a renderer the frame is
 * copied or merely pointed at, and last_frame converts it on demand. The texture belongs to the
 * renderer, so whatever replaces the renderer must drop the texture and its source pointer too.
 */
#include "platform/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <cstddef>
#include <cstring>

#include "platform/clock.h"
#include "platform/display_watch.h"
#include "platform/event_translator.h"
#include "platform/headless.h"
#include "platform/key_state.h"
#include "platform/termination_request.h"
#include "platform/video/render_adapter.h"

namespace platform {

namespace {

// SDL's RGB888 is the 32-bit layout with an unused top byte, while its packed 24-bit layout is
// RGB24, so the names on the two sides cross.
uint32_t sdl_format(PixelFormat format) {
    switch (format) {
    case PixelFormat::XRGB8888: return SDL_PIXELFORMAT_RGB888;
    case PixelFormat::RGB565: return SDL_PIXELFORMAT_RGB565;
    case PixelFormat::XRGB1555: return SDL_PIXELFORMAT_RGB555;
    case PixelFormat::RGB888: return SDL_PIXELFORMAT_RGB24;
    }
    return SDL_PIXELFORMAT_RGB888;
}

// The display server connection's socket, readable when events come; -1 where SDL's video
// system is not X11.
int display_socket(SDL_Window* window) {
    if (window == nullptr)
        return -1;
    SDL_SysWMinfo info;
    // SDL fills the structure only when the caller has put its own version in first.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return -1;
    return ConnectionNumber(info.info.x11.display);
}

// Whether the window was destroyed by another client or its display lost: it shows nothing more.
bool taken_away() { return watched_window_gone() || watched_display_lost(); }

// One icon for the whole process, built on first use, so it is ready whatever the order of static
// initialization.
WindowIcon& class_icon() {
    static WindowIcon icon;
    return icon;
}

// Gives some text even when SDL has none, because an empty failure() means that nothing failed.
std::string sdl_failure() {
    const char* reason = SDL_GetError();
    return reason != nullptr && *reason != '\0' ? reason : "no reason given";
}

} // namespace

void set_window_class_icon(std::vector<uint32_t> pixels, int width, int height) {
    // A picture whose pixel count does not match its size clears the icon: 32 x 32 needs exactly
    // 1024 pixels.
    const bool whole = width > 0 && height > 0 && pixels.size() == size_t(width) * size_t(height);
    class_icon() = whole ? WindowIcon{std::move(pixels), width, height} : WindowIcon{};
}

const WindowIcon& window_class_icon() { return class_icon(); }

bool video_available() {
    if (is_headless())
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    // SDL counts subsystem starts, so this undoes only the trial start and leaves video running
    // for a window that already uses it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

Window::Window(const std::string& title, int width, int height, bool full_screen)
    : full_screen_(full_screen), title_(title), width_(width), height_(height) {
    // Set before the headless return, so a headless window reports the icon as well.
    has_icon_ = !class_icon().pixels.empty();
    if (is_headless())
        return;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        failure_ = sdl_failure();
        return;
    }
    // From here on the destructor must undo the start, even if the window or renderer fails below.
    video_started_ = true;
    const uint32_t flags = full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (window_ != nullptr) {
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        apply_class_icon();
    }
    if (renderer_ != nullptr) {
        SDL_RendererInfo info{};
        // True only for an accelerated renderer whose adapter draws on the processor. SDL's own
        // software renderer gives false, as present_in_memory would gain nothing from replacing
        // it.
        processor_rasterized_ = SDL_GetRendererInfo(renderer_, &info) == 0 &&
                                (info.flags & SDL_RENDERER_SOFTWARE) == 0 && DescribeRenderAdapter(this).software;
    }
    if (renderer_ == nullptr) {
        // No way to show anything: the display set-up fails on a window without one.
        failure_ = sdl_failure();
        // The error text is taken before this, as further SDL calls may overwrite it. With window_
        // null the object then behaves as a headless one, and only failure() tells the difference.
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
            window_ = nullptr;
        }
        return;
    }
    // Full screen keeps the picture's aspect with black bars, as a monitor would.
    SDL_RenderSetLogicalSize(renderer_, width, height);
    watch_window_display(window_);
}

Window::~Window() {
    if (texture_ != nullptr)
        SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr)
        SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        // The errors of a destroyed window's last requests come in now, while they are known as its
        // own: the video system's end would hand them to Xlib's handler, which ends the process.
        if (watched_window_gone())
            settle_watched_display();
        forget_watched_window();
    }
    if (video_started_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Also returns true after making a new texture, with `fresh` set; only a failed creation gives
// false. The pointer is then null, so the next picture tries again.
bool Window::ensure_texture(PixelFormat format, int width, int height, bool& fresh) {
    fresh = false;
    if (texture_ != nullptr && texture_format_ == format && texture_width_ == width && texture_height_ == height) {
        return true;
    }
    if (texture_ != nullptr)
        SDL_DestroyTexture(texture_);
    fresh = true;
    texture_source_ = nullptr;
    texture_ = SDL_CreateTexture(renderer_, sdl_format(format), SDL_TEXTUREACCESS_STREAMING, width, height);
    texture_format_ = format;
    texture_width_ = width;
    texture_height_ = height;
    // The logical size follows the picture, so SDL scales a picture of another size to the window
    // and keeps its aspect.
    SDL_RenderSetLogicalSize(renderer_, width, height);
    return texture_ != nullptr;
}

// Textures die with their renderer, so the texture goes first and its pointers are cleared; the
// next show makes a new one. A device made by MakeWindowRenderDevice still holds the old renderer,
// so it must be gone before this runs.
bool Window::make_renderer(bool in_memory) {
    if (texture_ != nullptr)
        SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    texture_source_ = nullptr;
    if (renderer_ != nullptr)
        SDL_DestroyRenderer(renderer_);
    // The software renderer's frames go into the window's image in the display server's shared
    // memory, not through a texture of one more accelerated renderer.
    if (in_memory)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, in_memory ? SDL_RENDERER_SOFTWARE : 0);
    in_memory_ = in_memory && renderer_ != nullptr;
    if (renderer_ != nullptr)
        SDL_RenderSetLogicalSize(renderer_, width_, height_);
    return renderer_ != nullptr;
}

void Window::present_in_memory(bool wanted) {
    // A wish that does not apply counts as false: on a graphics card or in full screen, asking for
    // memory presents changes nothing.
    wanted = wanted && processor_rasterized_ && !full_screen_;
    if (window_ == nullptr || wanted == in_memory_)
        return;
    // The old renderer is already gone, so if the wanted kind fails the other is tried. in_memory_
    // ends up naming the kind obtained, and an error is kept only when both fail.
    if (!make_renderer(wanted) && !make_renderer(!wanted))
        failure_ = sdl_failure();
}

void Window::move_to(int x, int y) {
    x_ = x;
    y_ = y;
    if (window_ != nullptr)
        SDL_SetWindowPosition(window_, x, y);
}

void Window::screen_to_client(int& x, int& y) const {
    // The remembered position serves headless windows. With the client area at (100, 50), the
    // desktop point (130, 70) becomes (30, 20).
    int left = x_;
    int top = y_;
    if (window_ != nullptr)
        SDL_GetWindowPosition(window_, &left, &top);
    x -= left;
    y -= top;
}

void Window::set_title(const std::string& title) {
    title_ = title;
    if (window_ != nullptr)
        SDL_SetWindowTitle(window_, title.c_str());
}

void Window::apply_class_icon() {
    WindowIcon& icon = class_icon();
    if (icon.pixels.empty())
        return;
    // The surface points at the icon's own pixels without copying them, so freeing it leaves them
    // with class_icon. A row is width * 4 bytes.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), icon.width, icon.height, 32,
                                                              icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr)
        return;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

void Window::hide() {
    if (window_ != nullptr)
        SDL_HideWindow(window_);
}

void Window::raise() {
    if (window_ == nullptr) {
        // Active as the queued activations leave it.
        bool active = headless_active_;
        // The last queued activation decides. With an activation already waiting no second is
        // added; with a deactivation queued after it, a new one follows.
        for (const WindowMessage& waiting : messages_)
            if (waiting.message == WM_ACTIVATEAPP)
                active = waiting.w_param != 0;
        if (!active)
            messages_.push_back({this, WM_ACTIVATEAPP, 1, 0});
        return;
    }
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0)
        SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
}

bool Window::next_message(WindowMessage& message) {
    if (take_termination_request())
        messages_.push_back({this, WM_CLOSE, 0, 0});
    // A window destroyed or a display lost is closed as by its close button, once.
    if (window_ != nullptr && take_window_taken_away())
        messages_.push_back({this, WM_CLOSE, 0, 0});
    // Queued messages hold back the pumping, so posted ones come out before new window events.
    if (messages_.empty() && window_ != nullptr && !taken_away() && pump_due()) {
        if (!translator_)
            translator_ = std::make_unique<EventTranslator>();
        SDL_Event event;
        // Stops at the first event that yields a message. Later events stay in SDL's queue, where
        // wait_for_event looks before it sleeps.
        while (messages_.empty() && SDL_PollEvent(&event) != 0) {
            translated_.clear();
            translator_->translate(event, this, translated_);
            messages_.insert(messages_.end(), translated_.begin(), translated_.end());
        }
        // Still empty means SDL's queue was drained, which starts the gap that pump_due keeps.
        if (messages_.empty())
            queue_empty_ns_ = clock().now_ns();
    }
    if (messages_.empty())
        check_hover();
    // Loops because note_pointer may reject a leave nobody tracks; the next message is then tried.
    // State such as focus and pointer position changes here, as a message leaves the queue, not
    // when it is posted.
    while (!messages_.empty()) {
        message = messages_.front();
        messages_.pop_front();
        if (message.message == WM_ACTIVATEAPP)
            headless_active_ = message.w_param != 0;
        if (message.message == WM_MOUSEMOVE) {
            mouse_seen_ = true;
            last_mouse_move_ns_ = clock().now_ns();
        }
        if (note_pointer(message))
            return true;
    }
    return due_timer(message);
}

void Window::wait_for_event(uint32_t ms) {
    // With no socket to watch, the wait is a plain sleep on the clock. A lost display is ruled out
    // before its connection is asked for.
    const int socket = taken_away() ? -1 : display_socket(window_);
    if (renderer_ == nullptr || !messages_.empty() || socket < 0) {
        sleep_ms(ms);
        return;
    }
    // Events SDL holds already are taken at once.
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        // Zero makes pump_due true at once, so the waiting event is fetched on the next pass.
        queue_empty_ns_ = 0;
        return;
    }
    // The display server's socket shows what comes next without SDL's pumping, which reads it
    // several times over.
    pollfd display{socket, POLLIN, 0};
    const bool readable = ::poll(&display, 1, int(ms)) > 0;
    // A timeout or an interrupted poll counts as an empty queue, so the pass that follows does not
    // pump again.
    queue_empty_ns_ = readable ? 0 : clock().now_ns();
}

bool Window::pump_due() const {
    // Pumping asks the display server over its socket, several calls each time; a loop pass right after
    // one that found nothing would find nothing new, and an idle loop makes a few passes per update.
    constexpr uint64_t kPumpGapNs = 2000000;
    // After an empty queue at 10 ms, pumping resumes at 12 ms.
    return queue_empty_ns_ == 0 || clock().now_ns() - queue_empty_ns_ >= kPumpGapNs;
}

bool Window::note_pointer(const WindowMessage& message) {
    if (message.message >= WM_MOUSEMOVE && message.message <= WM_MOUSEWHEEL) {
        last_mouse_position_ = message.l_param;
        const int x = pointer_x();
        const int y = pointer_y();
        // Positions may lie outside the client area. In a 640-pixel-wide window x = 639 is inside,
        // while 640 and -1 are not.
        pointer_inside_ = x >= 0 && y >= 0 && x < width_ && y < height_;
        return true;
    }
    if (message.message != WM_MOUSELEAVE)
        return true;
    pointer_inside_ = false;
    // A request covers one leave. The pointer counts as outside even when the message itself is
    // dropped.
    const bool tracked = leave_armed_;
    leave_armed_ = false;
    return tracked;
}

// The 16-bit cast restores the sign. A packed position of 0x0010FFFF gives x = -1 here and y = 16
// in pointer_y.
int Window::pointer_x() const { return int16_t(last_mouse_position_ & 0xFFFF); }

int Window::pointer_y() const { return int16_t((last_mouse_position_ >> 16) & 0xFFFF); }

void Window::track_mouse_leave() { leave_armed_ = true; }

void Window::set_timer(uint64_t id, uint32_t period_ms) {
    kill_timer(id);
    // Widened before the multiplication, since 32 bits would overflow from 4295 ms on.
    const uint64_t period_ns = uint64_t(period_ms) * 1000000u;
    timers_.push_back({id, period_ns, clock().now_ns() + period_ns});
}

void Window::kill_timer(uint64_t id) {
    std::erase_if(timers_, [id](const Timer& timer) { return timer.id == id; });
}

bool Window::due_timer(WindowMessage& message) {
    const uint64_t now = clock().now_ns();
    for (Timer& timer : timers_) {
        if (now < timer.due_ns)
            continue;
        // Counted from now, not from the missed time, so a late poll gives one message. A 100 ms
        // timer due at 100 and polled at 350 fires once and is next due at 450. One timer fires
        // per call, the earliest in the list that is due.
        timer.due_ns = now + timer.period_ns;
        message = {this, WM_TIMER, timer.id, 0};
        return true;
    }
    return false;
}

void Window::track_mouse_hover(int hover_ms) {
    constexpr int system_hover_ms = 400;
    hover_armed_ = true;
    hover_ns_ = uint64_t(hover_ms < 0 ? system_hover_ms : hover_ms) * 1000000u;
    // The rest period starts at the request, so a mouse that has been still for long does not
    // trigger a hover at once.
    last_mouse_move_ns_ = clock().now_ns();
}

void Window::check_hover() {
    // Without a mouse move seen so far there is no position to report, so the hover stays armed.
    if (!hover_armed_ || !mouse_seen_ || clock().now_ns() - last_mouse_move_ns_ < hover_ns_)
        return;
    hover_armed_ = false;
    messages_.push_back({this, WM_MOUSEHOVER, 0, last_mouse_position_});
}

void Window::post_message(const WindowMessage& message) {
    note_posted_key(message);
    messages_.push_back(message);
}

void Window::present(const uint8_t* pixels, int pitch, PixelFormat format, int width, int height) {
    show(pixels, pitch, format, width, height, nullptr);
    if (renderer_ == nullptr)
        keep_frame(pixels, pitch, format, width, height);
    // The caller may change these bytes unseen: the next picture is copied whole.
    texture_source_ = nullptr;
}

void Window::present_held(const uint8_t* pixels, int pitch, PixelFormat format, int width, int height,
                          const std::vector<RECT>* parts) {
    show(pixels, pitch, format, width, height, parts);
    if (renderer_ != nullptr)
        return;
    // Only the pointer is kept, so the owner must call release_held before changing or freeing the
    // bytes.
    held_pixels_ = pixels;
    held_pitch_ = pitch;
    kept_format_ = format;
    last_width_ = width;
    last_height_ = height;
    frame_converted_ = false;
}

void Window::show(const uint8_t* pixels, int pitch, PixelFormat format, int width, int height,
                  const std::vector<RECT>* parts) {
    ++frames_;
    bool fresh = false;
    if (renderer_ != nullptr && (taken_away() || !ensure_texture(format, width, height, fresh))) {
        texture_source_ = nullptr; // this change never reached the display
        return;
    }
    // The parts tell the change only where the display's copy was taken from these same bytes.
    if (fresh || texture_source_ != pixels || texture_pitch_ != pitch)
        parts = nullptr;
    note_present_parts(parts);
    // Noted headless as well, so the reported parts follow the same rule without a texture.
    texture_source_ = pixels;
    texture_pitch_ = pitch;
    if (renderer_ == nullptr)
        return;
    if (parts == nullptr) {
        SDL_UpdateTexture(texture_, nullptr, pixels, pitch);
    } else {
        const int bpp = bytes_per_pixel(format);
        for (const RECT& part : *parts) {
            const SDL_Rect area{part.left, part.top, part.right - part.left, part.bottom - part.top};
            // The source pointer must be that of the part's first pixel. With a pitch of 2560 and
            // 4 bytes per pixel, left 10 and top 2 start at byte 5160.
            SDL_UpdateTexture(texture_, &area, pixels + ptrdiff_t(part.top) * pitch + ptrdiff_t(part.left) * bpp, pitch);
        }
    }
    // Bars are cleared only where the picture is scaled to an output of another size.
    int outputWidth = 0;
    int outputHeight = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight) != 0 || outputWidth != width ||
        outputHeight != height) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    // Draws the whole texture even when only parts were uploaded, because SDL does not promise
    // that the back buffer survives a present.
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

void Window::note_present_parts(const std::vector<RECT>* parts) {
    last_whole_ = parts == nullptr;
    if (parts != nullptr)
        last_parts_.assign(parts->begin(), parts->end()); // reserved by earlier presents: no fresh memory
    else
        last_parts_.clear();
}

void Window::release_held(const uint8_t* pixels) {
    if (held_pixels_ == nullptr || held_pixels_ != pixels)
        return;
    // The picture stays the same and only its storage moves, so a conversion already made remains
    // valid; keep_frame would otherwise mark it stale.
    const bool converted = frame_converted_;
    keep_frame(held_pixels_, held_pitch_, kept_format_, last_width_, last_height_);
    frame_converted_ = converted;
}

void Window::keep_frame(const uint8_t* pixels, int pitch, PixelFormat format, int width, int height) {
    // Sized once per picture size, so steady presenting allocates nothing.
    const size_t row_bytes = size_t(width) * size_t(bytes_per_pixel(format));
    kept_bytes_.resize(row_bytes * size_t(height));
    // Rows are packed, dropping the padding: a 24-bit picture 5 wide keeps 15 bytes of a 16-byte
    // pitch.
    for (int y = 0; y < height; ++y)
        std::memcpy(kept_bytes_.data() + row_bytes * size_t(y), pixels + ptrdiff_t(y) * pitch, row_bytes);
    held_pixels_ = nullptr;
    kept_format_ = format;
    last_width_ = width;
    last_height_ = height;
    frame_converted_ = false;
}

const std::vector<uint32_t>& Window::last_frame() const {
    // The flag starts true, so before a first kept frame the result is empty. Presents through a
    // renderer keep no frame and leave this unchanged. The returned vector is reused, so its
    // contents change when a later frame is read.
    if (frame_converted_)
        return last_frame_;
    frame_converted_ = true;
    last_frame_.resize(size_t(last_width_) * size_t(last_height_));
    const int bpp = bytes_per_pixel(kept_format_);
    const uint8_t* rows = held_pixels_ != nullptr ? held_pixels_ : kept_bytes_.data();
    // Held bytes keep their owner's pitch, while the packed copy has rows of exactly width * bpp.
    const ptrdiff_t pitch = held_pixels_ != nullptr ? held_pitch_ : ptrdiff_t(last_width_) * bpp;
    uint32_t* out = last_frame_.data();
    for (int y = 0; y < last_height_; ++y, rows += pitch)
        for (int x = 0; x < last_width_; ++x)
            *out++ = to_xrgb8888(kept_format_, rows + ptrdiff_t(x) * bpp);
    return last_frame_;
}

} // namespace platform
