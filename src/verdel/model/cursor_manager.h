#pragma once
// The game's mouse cursor: a kind per target (gather, water, attack, buy...),
// the framework cursor that goes with it and, with custom cursors on, the
// kind's picture from the skin drawn over the screen at every redraw.
#include <map>
#include <memory>
#include <string>

#include "kavo/graphics/rect.h"
#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"

namespace Kavo {
class DDImage;
class Graphics;
} // namespace Kavo

namespace tarvo::vexlo {
class VexloPropertyHolder;
}

namespace tarvo::verdel {

// Cursor kinds.
enum CursorKind : int {
    cursor_none = 0,
    cursor_normal = 1,
    cursor_gather_product = 2,
    cursor_select = 3,
    cursor_select_helper = 4,
    cursor_pour = 5,
    cursor_attack = 6,
    cursor_buy = 7,
    cursor_sell = 8,
    cursor_talk = 9,
    cursor_helper_pour = 10,
};

// The kind's name ("normal", "attack"...), empty for 0 and unknown kinds.
std::string cursor_kind_name(int kind);
// The framework cursor number shown for the kind (11, none, for unknown kinds).
int system_cursor_for_kind(int kind);

class CursorManager {
public:
    struct CursorData {
        Kavo::DDImage* image = nullptr; // owned by the game's resource cache
        math::Vector2<int> offset;      // from the mouse position
        std::shared_ptr<vexlo::VexloPropertyHolder> holder;
    };

    // Custom cursors off; the system cursor is the application's current one.
    CursorManager();
    ~CursorManager();
    CursorManager(const CursorManager&) = delete;
    CursorManager& operator=(const CursorManager&) = delete;

    void enable_custom_cursor(bool on);
    bool custom_cursor_enabled() const { return custom_cursors_; }
    void set_cursor(int kind);
    int cursor_kind() const { return kind_; }
    void set_weapon_cursor(const std::string& name) { weapon_cursor_name_ = name; }
    const std::string& weapon_cursor() const { return weapon_cursor_name_; }
    void set_position(const math::Point2<int>& position) { position_ = position; }
    const math::Point2<int>& position() const { return position_; }
    // A framework widget changed the system cursor since: the custom one follows it at the next draw.
    bool must_follow_framework() const;
    void follow_framework_cursor();
    // Where the custom cursor's picture goes; empty when none is drawn.
    Kavo::Rect area() const;
    void draw(Kavo::Graphics& g);

    void load_all();
    CursorData* load(const std::string& name);
    const CursorData* current_cursor() const { return current_; }

private:
    bool custom_cursors_ = false;
    math::Point2<int> position_;
    int system_cursor_;
    int kind_ = 0;
    std::string weapon_cursor_name_;
    CursorData* current_ = nullptr;
    std::map<std::string, std::shared_ptr<CursorData>> cursors_;
};

} // namespace tarvo::verdel
