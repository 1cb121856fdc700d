/*
 * Remembers the shown cursor, the display count and the last set position in file-level variables,
 * and passes them on to SDL when video runs and the process is not headless. The showing functions
 * record their choice before they test for video, so shown_cursor() answers the same with or
 * without a display. SDL cursors are made on first use and kept, system shapes in a static table
 * and custom ones in their Cursor. No lock guards this state, so calls must not overlap between
 * threads.
 */
#include "platform/cursor.h"

#include <SDL.h>

#include <array>

#include "platform/headless.h"

namespace platform {
namespace {

ShownCursor shown;
int display_count = 0;
int headless_x = 0;
int headless_y = 0;

bool video_running() { return !is_headless() && SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// A shown cursor stays hidden while the display count is below 0.
int displayed_state() { return display_count >= 0 ? SDL_ENABLE : SDL_DISABLE; }

SDL_SystemCursor sdl_kind(SystemCursor kind) {
    switch (kind) {
    case SystemCursor::IBeam: return SDL_SYSTEM_CURSOR_IBEAM;
    case SystemCursor::No: return SDL_SYSTEM_CURSOR_NO;
    case SystemCursor::SizeAll: return SDL_SYSTEM_CURSOR_SIZEALL;
    case SystemCursor::SizeNESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case SystemCursor::SizeNS: return SDL_SYSTEM_CURSOR_SIZENS;
    case SystemCursor::SizeNWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case SystemCursor::SizeWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case SystemCursor::Wait: return SDL_SYSTEM_CURSOR_WAIT;
    case SystemCursor::Arrow: break;
    }
    return SDL_SYSTEM_CURSOR_ARROW;
}

} // namespace

Cursor::Cursor(std::vector<uint8_t> and_plane, std::vector<uint8_t> xor_plane, int width, int height, int hot_x,
               int hot_y)
    : and_plane_(std::move(and_plane)),
      xor_plane_(std::move(xor_plane)),
      width_(width),
      height_(height),
      hot_x_(hot_x),
      hot_y_(hot_y) {}

Cursor::~Cursor() {
    // The record holds a bare pointer, so it falls back to the system arrow before this object
    // goes away.
    if (shown.custom == this)
        shown = {};
    if (sdl_cursor_ != nullptr)
        SDL_FreeCursor(sdl_cursor_);
}

char Cursor::pixel(int x, int y) const {
    // With width 32, pixel (10, 2) lies in byte 2 * 4 + 1 = 9, at bit 7 - 2 = 5. For negative
    // coordinates the number is meaningless, but the range test below comes before its use as an
    // index.
    const size_t byte = size_t(y) * size_t(width_ / 8) + size_t(x / 8);
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || byte >= and_plane_.size() || byte >= xor_plane_.size())
        return '.';
    const int bit = 7 - x % 8;
    const bool a = (and_plane_[byte] >> bit) & 1;
    const bool x_bit = (xor_plane_[byte] >> bit) & 1;
    return a ? (x_bit ? 'I' : '.') : (x_bit ? 'W' : 'B');
}

void show_system_cursor(SystemCursor kind) {
    shown = {ShownCursor::System, kind, nullptr};
    if (!video_running())
        return;
    // One slot per SystemCursor value, indexed by the value itself; a new kind needs a larger
    // array and a case in sdl_kind.
    static std::array<SDL_Cursor*, 9> cursors{};
    SDL_Cursor*& cursor = cursors[size_t(kind)];
    if (cursor == nullptr)
        cursor = SDL_CreateSystemCursor(sdl_kind(kind));
    if (cursor != nullptr)
        SDL_SetCursor(cursor);
    SDL_ShowCursor(displayed_state());
}

void show_cursor(const Cursor& cursor) {
    shown = {ShownCursor::Custom, SystemCursor::Arrow, &cursor};
    if (!video_running())
        return;
    if (cursor.sdl_cursor_ == nullptr) {
        // SDL's planes: data 1 mask 1 black, data 0 mask 1 white, 0 0 transparent, 1 0 inverted.
        std::vector<uint8_t> data(cursor.and_plane_.size());
        std::vector<uint8_t> mask(cursor.and_plane_.size());
        // Bytes that a shorter XOR plane does not cover keep data 0 and mask 0, which is
        // transparent.
        for (size_t i = 0; i < data.size() && i < cursor.xor_plane_.size(); ++i) {
            // White (AND 0, XOR 1) becomes data 0, mask 1; inverted (AND 1, XOR 1) becomes data 1,
            // mask 0.
            data[i] = uint8_t(~(cursor.and_plane_[i] ^ cursor.xor_plane_[i]));
            mask[i] = uint8_t(~cursor.and_plane_[i]);
        }
        cursor.sdl_cursor_ =
            SDL_CreateCursor(data.data(), mask.data(), cursor.width_, cursor.height_, cursor.hot_x_, cursor.hot_y_);
    }
    if (cursor.sdl_cursor_ != nullptr)
        SDL_SetCursor(cursor.sdl_cursor_);
    SDL_ShowCursor(displayed_state());
}

void hide_cursor() {
    shown = {ShownCursor::Hidden, SystemCursor::Arrow, nullptr};
    if (video_running())
        SDL_ShowCursor(SDL_DISABLE);
}

ShownCursor shown_cursor() { return shown; }

int change_cursor_display_count(bool show) {
    display_count += show ? 1 : -1;
    // While hide_cursor() is in force only the count moves; the next showing applies it.
    if (video_running() && shown.kind != ShownCursor::Hidden)
        SDL_ShowCursor(displayed_state());
    return display_count;
}

int cursor_display_count() { return display_count; }

bool global_cursor_position(int& x, int& y) {
    if (!video_running()) {
        x = headless_x;
        y = headless_y;
        return true;
    }
    SDL_GetGlobalMouseState(&x, &y);
    return true;
}

void set_global_cursor_position(int x, int y) {
    // Stored with video running too, so a read after video has ended returns the last position set
    // here.
    headless_x = x;
    headless_y = y;
    if (video_running())
        SDL_WarpMouseGlobal(x, y);
}

} // namespace platform
