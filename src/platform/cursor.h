#pragma once
// Stand-in for the system's mouse cursors: the system shapes, monochrome cursors made from an AND
// and an XOR plane as CreateCursor takes them, and a hidden cursor. Without a display only what is
// shown is remembered (tests read it back).
#include <cstdint>
#include <vector>

struct SDL_Cursor;

namespace platform {

enum class SystemCursor {
    Arrow,
    IBeam,
    No,
    SizeAll,
    SizeNESW,
    SizeNS,
    SizeNWSE,
    SizeWE,
    Wait
};

class Cursor {
public:
    // Planes of width / 8 bytes per row, the most significant bit leftmost: AND 0 XOR 0 is black,
    // AND 0 XOR 1 white, AND 1 XOR 0 transparent, AND 1 XOR 1 the screen inverted.
    Cursor(std::vector<uint8_t> and_plane, std::vector<uint8_t> xor_plane, int width, int height, int hot_x, int hot_y);
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    int hot_x() const { return hot_x_; }
    int hot_y() const { return hot_y_; }
    // The pixel as the planes give it: 'B' black, 'W' white, '.' transparent, 'I' inverted.
    char pixel(int x, int y) const;

private:
    friend void show_cursor(const Cursor& cursor);
    std::vector<uint8_t> and_plane_;
    std::vector<uint8_t> xor_plane_;
    int width_;
    int height_;
    int hot_x_;
    int hot_y_;
    // Made at the first showing with a display.
    mutable SDL_Cursor* sdl_cursor_ = nullptr;
};

void show_system_cursor(SystemCursor kind);
// The cursor must outlive its showing.
void show_cursor(const Cursor& cursor);
void hide_cursor();

struct ShownCursor {
    enum Kind {
        System,
        Custom,
        Hidden
    } kind = System;
    SystemCursor system = SystemCursor::Arrow;
    const Cursor* custom = nullptr;
};
ShownCursor shown_cursor();

// ShowCursor's display count: the cursor is displayed while the count is 0 or more. Each call
// moves the count by one and returns the new count.
int change_cursor_display_count(bool show);
int cursor_display_count();

// The mouse position on the desktop (GetCursorPos); false when it cannot be had. Without a
// display it is the position last set.
bool global_cursor_position(int& x, int& y);
// Moves the mouse to a desktop position (SetCursorPos); without a display only remembered.
void set_global_cursor_position(int x, int y);

} // namespace platform
