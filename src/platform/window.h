#pragma once
// The application's main window: an SDL window showing one streaming texture,
// or, headless, no window at all: presenting then only counts the frame and
// keeps it for tests (a copy, or the presenter's own bytes while they stay).
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/dd_types.h"
#include "platform/video/pixel_format.h"
#include "platform/window_messages.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class EventTranslator;

// Whether a window could be shown: always true headless (windows are then empty), else
// whether the video system starts.
bool video_available();

// The icon of every window made from now on (the window class's icon): 0xAARRGGBB pixels row by
// row. An empty picture leaves the windows without one.
void set_window_class_icon(std::vector<uint32_t> pixels, int width, int height);
struct WindowIcon {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
};
const WindowIcon& window_class_icon();

class Window {
public:
    // Title in UTF-8; the client area is width x height. Full screen covers the
    // desktop and scales what is presented to it, keeping its aspect.
    Window(const std::string& title, int width, int height, bool full_screen);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool headless() const { return window_ == nullptr; }
    // Why a window asked for on a display was not made (SDL's error); empty when it was, or headless by choice.
    const std::string& failure() const { return failure_; }
    bool full_screen() const { return full_screen_; }
    int client_width() const { return width_; }
    int client_height() const { return height_; }

    // Moves the window's client area to the desktop position (headless only remembered).
    void move_to(int x, int y);
    // A desktop point in client coordinates (ScreenToClient): less the client area's position.
    void screen_to_client(int& x, int& y) const;
    // The title bar's text, in UTF-8.
    void set_title(const std::string& title);
    const std::string& title() const { return title_; }
    // Whether the window was made with the class icon.
    bool has_icon() const { return has_icon_; }
    int x() const { return x_; }
    int y() const { return y_; }
    // Hides the window; headless nothing.
    void hide();
    // Restores the window when minimised, brings it to the front and gives it the keyboard focus
    // (SetForegroundWindow): on screen the window system's focus event follows; headless, where no
    // other window holds the focus, a WM_ACTIVATEAPP(1) is queued unless the window is active.
    void raise();

    // The next waiting message: posted ones first, then the window's own events as records.
    // False when none waits.
    bool next_message(WindowMessage& message);
    // Queues a message as if the window had received it (headless runs and tests script input so).
    void post_message(const WindowMessage& message);
    // Sleeps `ms` of the clock, or on screen until the window's next event if that comes first (it
    // then waits for next_message): an idle loop wakes for input or its next update, and does not
    // ask the display server again between them.
    void wait_for_event(uint32_t ms);

    // Mouse tracking: the next time the mouse rests in the client area for `hover_ms`
    // milliseconds of the clock (-1: the system's 400) without moving, one WM_MOUSEHOVER with its
    // position comes out of next_message; then hover tracking must be asked again.
    void track_mouse_hover(int hover_ms);
    // The next time the pointer leaves the window, one WM_MOUSELEAVE comes out of next_message;
    // then leave tracking must be asked again. Untracked leaves give no message.
    void track_mouse_leave();
    // Whether the pointer is over the client area (the window under the cursor is this one): the
    // mouse messages' positions say so, a leave of the pointer says not. Headless runs and tests
    // post WM_MOUSELEAVE for the pointer leaving.
    bool pointer_inside() const { return pointer_inside_; }
    // The pointer's last position in client coordinates.
    int pointer_x() const;
    int pointer_y() const;

    // Window timers (SetTimer): once `period_ms` of the clock has passed, a WM_TIMER with the id as
    // wParam comes out of next_message when nothing else waits; periods that pass meanwhile give
    // no second one. Setting an id again restarts its period.
    void set_timer(uint64_t id, uint32_t period_ms);
    void kill_timer(uint64_t id);

    // Shows a picture of the given format; rows `pitch` bytes apart.
    void present(const uint8_t* pixels, int pitch, PixelFormat format, int width, int height);
    // The same for a picture whose bytes its owner keeps as they are until it calls release_held
    // for them, or presents again: headless, the window then holds them instead of a copy. `parts`
    // (none: the whole picture) are where the bytes changed since the window last showed these same
    // bytes: only they are copied to the display then, and an empty list copies nothing.
    void present_held(const uint8_t* pixels, int pitch, PixelFormat format, int width, int height,
                      const std::vector<RECT>* parts = nullptr);
    // The held bytes (when they are these) are about to change or go: the window copies them now.
    void release_held(const uint8_t* pixels);

    // The window's own renderer, which an accelerated render device draws with; none headless.
    SDL_Renderer* renderer() const { return renderer_; }
    // Whether frames are wanted through SDL's software renderer: where the window's accelerated
    // renderer rasterizes on the processor (no graphics card), a frame drawn by the software
    // blitters then goes 1:1 into the display server's shared image, instead of being drawn a
    // second time on the processor as a textured quad. Windowed only, as full screen scales the
    // frame; the 2D display asks for it, the 3D path for the accelerated renderer back.
    void present_in_memory(bool wanted);
    bool presents_in_memory() const { return in_memory_; }

    // Frames presented so far, and the last one as 0xFFRRGGBB words, row by row.
    uint64_t presented_frames() const { return frames_; }
    // Where the last present copied the picture to the display: false and the parts, or true for
    // the whole of it.
    bool last_present_whole() const { return last_whole_; }
    const std::vector<RECT>& last_present_parts() const { return last_parts_; }
    const std::vector<uint32_t>& last_frame() const;
    int last_frame_width() const { return last_width_; }
    int last_frame_height() const { return last_height_; }

private:
    // Whether the texture stands ready for the picture; false when it had to be made anew (its
    // texels then hold nothing of an earlier picture).
    bool ensure_texture(PixelFormat format, int width, int height, bool& fresh);
    // Counts a present and copies the picture to the display where it changed (where the parts
    // say, or whole); headless it only notes where.
    void show(const uint8_t* pixels, int pitch, PixelFormat format, int width, int height,
              const std::vector<RECT>* parts);
    // Notes where a present copies the picture: the parts, or the whole when none.
    void note_present_parts(const std::vector<RECT>* parts);
    // Replaces the renderer: SDL's software one, or the accelerated one SDL picks; false when
    // none could be made.
    bool make_renderer(bool in_memory);
    void apply_class_icon();
    // Keeps the presented bytes as they are; last_frame converts them when it is read, so that
    // presenting costs a copy and no per-pixel work when nothing looks at the frames.
    void keep_frame(const uint8_t* pixels, int pitch, PixelFormat format, int width, int height);

    // Hover tracking: armed by track_mouse_hover, met by one WM_MOUSEHOVER.
    void check_hover();
    // Whether SDL's queue is worth pumping: not within 2 ms of the clock after it was found empty.
    bool pump_due() const;
    // Keeps the pointer's state by a message leaving the queue; false for a leave nobody tracks.
    bool note_pointer(const WindowMessage& message);
    // The WM_TIMER of the first timer whose period has passed; false when none is due.
    bool due_timer(WindowMessage& message);
    struct Timer {
        uint64_t id;
        uint64_t period_ns;
        uint64_t due_ns;
    };
    std::vector<Timer> timers_;
    // Whether a headless window has the focus, by the last WM_ACTIVATEAPP that left its queue.
    bool headless_active_ = false;
    bool leave_armed_ = false;
    bool pointer_inside_ = false;
    bool hover_armed_ = false;
    uint64_t hover_ns_ = 0;
    bool mouse_seen_ = false;
    uint64_t last_mouse_move_ns_ = 0;
    int64_t last_mouse_position_ = 0;

    std::deque<WindowMessage> messages_;
    uint64_t queue_empty_ns_ = 0; // when pumping SDL's queue last found nothing; 0 before that
    std::unique_ptr<EventTranslator> translator_;
    std::vector<WindowMessage> translated_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    // The bytes the texture holds a copy of, as presented last; null when it holds none.
    const uint8_t* texture_source_ = nullptr;
    int texture_pitch_ = 0;
    bool in_memory_ = false;
    // Whether the accelerated renderer SDL picked rasterizes on the processor.
    bool processor_rasterized_ = false;
    bool last_whole_ = true;
    std::vector<RECT> last_parts_;
    PixelFormat texture_format_ = PixelFormat::XRGB8888;
    int texture_width_ = 0;
    int texture_height_ = 0;
    bool video_started_ = false;
    bool full_screen_;
    std::string title_;
    std::string failure_;
    bool has_icon_ = false;
    int x_ = 0;
    int y_ = 0;
    int width_;
    int height_;
    uint64_t frames_ = 0;
    std::vector<uint8_t> kept_bytes_; // the last frame's rows, packed, in kept_format_
    // The last frame's bytes where its owner holds them (rows held_pitch_ apart); null when
    // kept_bytes_ has them.
    const uint8_t* held_pixels_ = nullptr;
    int held_pitch_ = 0;
    PixelFormat kept_format_ = PixelFormat::XRGB8888;
    mutable bool frame_converted_ = true;
    mutable std::vector<uint32_t> last_frame_;
    int last_width_ = 0;
    int last_height_ = 0;
};

} // namespace platform
