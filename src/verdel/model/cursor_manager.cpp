/*
 * Maps a cursor kind to a named picture with an offset and to a framework cursor number, and keeps
 * the two in step. set_cursor picks the record, loading it if needed, and tells the application
 * which system cursor to show. Before drawing, the application's cursor is compared with the
 * number last set, so a change made elsewhere can switch the custom picture too. current_ points
 * into the cursors_ map and must be cleared whenever the map is.
 */
#include "verdel/model/cursor_manager.h"

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/model/resource_manager.h"

namespace tarvo::verdel {

namespace {

constexpr const char* cursor_group = "cursor";
constexpr int no_system_cursor = 11;
constexpr int system_arrow = 0;
constexpr int system_hand = 1;

struct KindInfo {
    const char* name;
    int system_cursor;
};

// Indexed by CursorKind, so the entries must stay in the order of the enum: cursor_attack is 6 and
// finds "attack" with system cursor 5.
constexpr KindInfo kinds[] = {
    {"", no_system_cursor}, {"normal", 0}, {"gather_product", 1}, {"select", 1}, {"select_helper", 1}, {"pour", 10},
    {"attack", 5},          {"buy", 1},    {"sell", 1},           {"talk", 1},   {"helper_pour", 1},
};
constexpr int kind_count = static_cast<int>(std::size(kinds));

int application_cursor() { return Kavo::gKavoApp ? Kavo::gKavoApp->GetCursor() : 0; }

} // namespace

std::string cursor_kind_name(int kind) { return kind >= 0 && kind < kind_count ? kinds[kind].name : ""; }

int system_cursor_for_kind(int kind) {
    return kind >= 0 && kind < kind_count ? kinds[kind].system_cursor : no_system_cursor;
}

CursorManager::CursorManager() : system_cursor_(application_cursor()) {}

CursorManager::~CursorManager() = default;

CursorManager::CursorData* CursorManager::load(const std::string& name) {
    auto record = std::make_shared<CursorData>();
    cursors_[name] = record;
    record->image = ResourceManager::instance()->image(cursor_group, "data/cursors/" + name);
    record->holder = std::make_shared<vexlo::VexloPropertyHolder>("root/cursors/" + name, true);
    // The updater refers to the offset inside the record, which is held by shared_ptr and so keeps
    // its address while the map changes.
    record->offset = record->holder->offset_value("offset", math::Vector2<int>(0, 0),
                                                  properties::make_vector2_updater(record->offset));
    return record.get();
}

void CursorManager::load_all() {
    current_ = nullptr;
    cursors_.clear();
    for (int kind = cursor_normal; kind <= cursor_helper_pour; ++kind)
        load(cursor_kind_name(kind));
    // With current_ null the early return in set_cursor does not apply, so the picture is chosen
    // even if the kind was already normal.
    set_cursor(cursor_normal);
}

void CursorManager::enable_custom_cursor(bool on) {
    custom_cursors_ = on;
    if (on) {
        load_all();
        return;
    }
    cursors_.clear();
    current_ = nullptr;
    // Released last, once no record holds a picture of the group.
    ResourceManager::instance()->release_group(cursor_group);
}

void CursorManager::set_cursor(int kind) {
    // A weapon name changed while the attack cursor shows therefore takes effect only when the
    // kind is next set anew.
    if (kind == kind_ && current_)
        return;
    kind_ = kind;
    current_ = nullptr;
    std::string name = cursor_kind_name(kind);
    if (kind == cursor_attack && !weapon_cursor_name_.empty())
        name = weapon_cursor_name_;
    const auto found = cursors_.find(name);
    current_ = found != cursors_.end() ? found->second.get() : load(name);
    system_cursor_ = system_cursor_for_kind(kind);
    if (Kavo::gKavoApp)
        Kavo::gKavoApp->SetCursor(system_cursor_);
}

bool CursorManager::must_follow_framework() const { return custom_cursors_ && application_cursor() != system_cursor_; }

void CursorManager::follow_framework_cursor() {
    if (!must_follow_framework())
        return;
    const int shown = application_cursor();
    // With the normal cursor set (0), a widget that shows the hand (1) switches the kind to
    // select. Other system cursors leave the kind as it is.
    if (shown == system_hand)
        set_cursor(cursor_select);
    else if (shown == system_arrow)
        set_cursor(cursor_normal);
}

Kavo::Rect CursorManager::area() const {
    if (!custom_cursors_ || !current_ || !current_->image)
        return {};
    return {position_.x() + current_->offset.x(), position_.y() + current_->offset.y(), current_->image->GetWidth(),
            current_->image->GetHeight()};
}

void CursorManager::draw(Kavo::Graphics& g) {
    follow_framework_cursor();
    const Kavo::Rect at = area();
    if (at.mWidth > 0)
        g.DrawImage(current_->image, at.mX, at.mY);
}

} // namespace tarvo::verdel
