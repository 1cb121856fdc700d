/*
 * Lets registered holders be picked, dragged, nudged by arrow keys and restacked by the wheel on a
 * widget sized to the application. The order of the holder vector is the stacking order: the last
 * entry is topmost, and hit tests, the wheel and the lookup of selected holders all depend on it.
 * Drags and nudges both collect in one pending record, which becomes a single undo step on
 * release. Showing saves the cursor state before replacing it; hiding restores it and drops the
 * undo history. Holders are kept as raw pointers, so each must be removed before it is destroyed.
 */
#include "vexlo/properties/visual_holders_manager.h"

#include <algorithm>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/graphics.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/window_messages.h"
#include "tarvo/properties/properties.h"
#include "vexlo/properties/property_window.h"
#include "vexlo/properties/rectangle_property_holder.h"
#include "vexlo/properties/visual_holders_editor.h"

namespace tarvo::vexlo {

namespace {

VexloVisualHoldersManager* installed = nullptr;

constexpr int key_control = 17;
constexpr int key_left = 37;
constexpr int key_up = 38;
constexpr int key_right = 39;
constexpr int key_down = 40;
// Compared in KeyChar, which receives characters; the codes above are compared in KeyDown and
// KeyUp.
constexpr wchar_t char_undo = 26;

void move_by(RectanglePropertyHolderBase* holder, int dx, int dy) {
    const math::Point2<int> at = holder->position();
    holder->set_position({at.x() + dx, at.y() + dy});
}

// Filled with a translucent colour, then outlined.
void frame(Kavo::Graphics& g, RectanglePropertyHolderBase* holder, const Kavo::Color& fill,
           const Kavo::Color& outline) {
    const math::Point2<int> at = holder->screen_position();
    const math::Dimensions2<int> size = holder->dimensions();
    // Put back at the end, so that whatever is drawn next with the same graphics keeps its colour.
    const Kavo::Color before = g.GetColor();
    g.SetColor(fill);
    g.FillRect(at.x(), at.y(), size.width() - 1, size.height() - 1);
    g.SetColor(outline);
    g.DrawRect(at.x(), at.y(), size.width() - 1, size.height() - 1);
    g.SetColor(before);
}

// Left and top inclusive, right and bottom exclusive.
bool shown_at(RectanglePropertyHolderBase* holder, int x, int y) {
    // A holder at x 10 with width 5 contains 10 to 14 but not 15, so two that touch never both
    // claim a point, and one without width or height contains none.
    const math::Point2<int> at = holder->screen_position();
    const math::Dimensions2<int> size = holder->dimensions();
    return x >= at.x() && y >= at.y() && x < at.x() + size.width() && y < at.y() + size.height() && holder->is_shown();
}

// Without a manager, as before the widget is added to one, Shift counts as up.
bool shift_held(const Kavo::WidgetManager* manager) {
    return manager && manager->mKeyDown[platform::VK_SHIFT];
}

} // namespace

RectanglePropertyHolderBase* VexloVisualHoldersManager::Impl::holder_at(int x, int y) const {
    // Searched from the back, because the last entry is the topmost.
    const auto it = std::find_if(holders.rbegin(), holders.rend(),
                                 [&](RectanglePropertyHolderBase* holder) { return shown_at(holder, x, y); });
    return it == holders.rend() ? nullptr : *it;
}

// Clears what refers to the holder outside the holders vector, which remove_holder erases from
// itself. A pointer left behind would be used by a later draw, undo or listener call.
void VexloVisualHoldersManager::Impl::forget(RectanglePropertyHolderBase* holder) {
    if (hovered == holder)
        hovered = nullptr;
    if (dragged == holder)
        dragged = nullptr;
    for (std::list<MoveRecord>* records : {&undo_records, &redo_records}) {
        for (MoveRecord& record : *records)
            record.holders.erase(holder);
        // A record with no holders left would make an undo step that moves nothing.
        records->remove_if([](const MoveRecord& record) { return record.holders.empty(); });
    }
    if (pending_record)
        pending_record->holders.erase(holder);
    listeners.erase(holder);
}

std::vector<RectanglePropertyHolderBase*> VexloVisualHoldersManager::Impl::selected_holders() const {
    std::vector<properties::Properties*> sets;
    std::vector<RectanglePropertyHolderBase*> found;
    if (!property_window().selected_property_sets(sets))
        return found;
    for (properties::Properties* set : sets) {
        // When several holders share a set, the one lowest in the stack is taken; a set without a
        // holder is skipped.
        const auto it = std::find_if(holders.begin(), holders.end(),
                                     [set](RectanglePropertyHolderBase* holder) { return holder->properties() == set; });
        if (it != holders.end())
            found.push_back(*it);
    }
    return found;
}

void VexloVisualHoldersManager::Impl::commit_pending() {
    // A move that cancels out leaves no record and keeps the redo list: right, then left before
    // either key is released, gives 1 - 1 = 0.
    if (pending_record && (pending_record->delta.x() != 0 || pending_record->delta.y() != 0)) {
        undo_records.push_back(std::move(*pending_record));
        // The undone moves started from positions that this new move has changed, so they can no
        // longer be redone.
        redo_records.clear();
    }
    pending_record.reset();
}

void VexloVisualHoldersManager::Impl::Draw(Kavo::Graphics& g) {
    // Selected holders come first, so that the frame of the dragged or hovered one lies over
    // theirs.
    for (RectanglePropertyHolderBase* holder : selected_holders())
        frame(g, holder, Kavo::Color(155, 155, 255, 25), Kavo::Color(0, 0, 255));
    if (dragged)
        frame(g, dragged, Kavo::Color(255, 255, 155, 25), Kavo::Color(255, 0, 0));
    else if (hovered)
        frame(g, hovered, Kavo::Color(255, 255, 255, 25), Kavo::Color(255, 0, 0));
}

void VexloVisualHoldersManager::Impl::MouseMove(int x, int y) {
    // Kept for MouseWheel, which is given no position.
    last_mouse = {x, y};
    hovered = holder_at(x, y);
    MarkDirty();
}

void VexloVisualHoldersManager::Impl::MouseDownButton(int x, int y, int button, int) {
    if (button == 0) {
        // A move still being collected, such as one by arrow keys, must not have its record
        // replaced by a press.
        if (pending_record)
            return;
        dragged = holder_at(x, y);
        anchor = {x, y};
        if (dragged) {
            pending_record = std::make_unique<MoveRecord>();
            pending_record->holders.insert(dragged);
            // The press point until the release gives the distance.
            pending_record->delta = {x, y};
        }
    } else if (button == 1) {
        if (RectanglePropertyHolderBase* holder = holder_at(x, y); holder && holder->properties()) {
            const Kavo::Point at = GetAbsPos();
            property_window().open_at(*holder->properties(), at.mX + x, at.mY + y);
        }
    }
}

void VexloVisualHoldersManager::Impl::MouseDrag(int x, int y) {
    last_mouse = {x, y};
    if (!dragged)
        return;
    // The anchor follows the mouse, so each event adds only its own step: pressed at 100, dragged
    // to 104 and then 110, the holder moves 4 and then 6.
    move_by(dragged, x - anchor.x(), y - anchor.y());
    anchor = {x, y};
    MarkDirty();
}

void VexloVisualHoldersManager::Impl::MouseUpButton(int x, int y, int button, int) {
    if (button != 0)
        return;
    if (pending_record && dragged) {
        // Turns the stored press point into a distance: pressed at (100, 40) and released at (130,
        // 35) gives (30, -5).
        pending_record->delta = {x - pending_record->delta.x(), y - pending_record->delta.y()};
        commit_pending();
    }
    // If the dragged holder was removed before the release, forget has nulled it and the record
    // still carries the press point, which must not be stored as a distance.
    pending_record.reset();
    dragged = nullptr;
}

void VexloVisualHoldersManager::Impl::MouseWheel(int delta) {
    const int x = last_mouse.x();
    const int y = last_mouse.y();
    if (delta > 0) {
        // The topmost one under the mouse goes to the bottom.
        if (RectanglePropertyHolderBase* top = holder_at(x, y)) {
            // Goes below all holders, not just those under the mouse. With A, B, C all under it,
            // one step gives C, A, B and shows B on top; a step the other way restores A, B, C.
            std::erase(holders, top);
            holders.insert(holders.begin(), top);
        }
    } else if (delta < 0) {
        // The bottommost one comes to the top.
        const auto it = std::find_if(holders.begin(), holders.end(),
                                     [&](RectanglePropertyHolderBase* holder) { return shown_at(holder, x, y); });
        if (it != holders.end()) {
            // Copied first, since the erase invalidates the iterator.
            RectanglePropertyHolderBase* bottom = *it;
            holders.erase(it);
            holders.push_back(bottom);
        }
    }
    // The order changed without a mouse move, so another holder may now be under the pointer.
    hovered = holder_at(x, y);
    MarkDirty();
}

void VexloVisualHoldersManager::Impl::KeyDown(int key_code) {
    if (key_code == key_control) {
        ctrl_down = true;
        for (auto& [holder, set] : listeners)
            for (VexloVisualHoldersEventListener* listener : set)
                listener->set_active(true);
    }
    // The press of Control itself also gets here, so listeners receive its code too. While it is
    // held, arrow keys go to the listeners and move nothing. A listener must not remove the holder
    // it is called for, as that would destroy the set being walked.
    if (ctrl_down) {
        for (RectanglePropertyHolderBase* holder : selected_holders())
            if (const auto it = listeners.find(holder); it != listeners.end())
                for (VexloVisualHoldersEventListener* listener : it->second)
                    listener->on_key(holder, key_code);
        return;
    }
    int dx = 0;
    int dy = 0;
    switch (key_code) {
    case key_up: dy = -1; break;
    case key_down: dy = 1; break;
    case key_left: dx = -1; break;
    case key_right: dx = 1; break;
    default: return;
    }
    // The pending record belongs to the drag and holds the press point, so a nudge added to it
    // would falsify the distance.
    if (dragged)
        return;
    const std::vector<RectanglePropertyHolderBase*> moved = selected_holders();
    if (moved.empty())
        return;
    // Repeats of a held key add to the same record: five repeats to the right give (5, 0), undone
    // in one step.
    if (!pending_record) {
        pending_record = std::make_unique<MoveRecord>();
        pending_record->holders.insert(moved.begin(), moved.end());
    }
    for (RectanglePropertyHolderBase* holder : moved)
        move_by(holder, dx, dy);
    pending_record->delta = {pending_record->delta.x() + dx, pending_record->delta.y() + dy};
    MarkDirty();
}

void VexloVisualHoldersManager::Impl::KeyUp(int key_code) {
    // During a drag the record's delta is still the press point, so committing it here would store
    // a wrong move.
    if (dragged)
        return;
    commit_pending();
    if (key_code == key_control) {
        ctrl_down = false;
        for (auto& [holder, set] : listeners)
            for (VexloVisualHoldersEventListener* listener : set)
                listener->set_active(false);
    }
}

void VexloVisualHoldersManager::Impl::KeyChar(wchar_t character) {
    if (character != char_undo)
        return;
    const bool redo = shift_held(mWidgetManager);
    std::list<MoveRecord>& from = redo ? redo_records : undo_records;
    std::list<MoveRecord>& to = redo ? undo_records : redo_records;
    if (from.empty())
        return;
    const MoveRecord& record = from.back();
    // Undo applies the distance reversed: a record of (30, -5) moves its holders by (-30, 5), and
    // redo by (30, -5) again.
    const int sign = redo ? 1 : -1;
    for (RectanglePropertyHolderBase* holder : record.holders)
        if (std::find(holders.begin(), holders.end(), holder) != holders.end())
            move_by(holder, sign * record.delta.x(), sign * record.delta.y());
    // The record is a reference into the other list, so it has to be copied before the pop
    // destroys it.
    to.push_back(record);
    from.pop_back();
    MarkDirty();
}

VexloVisualHoldersManager::VexloVisualHoldersManager() : impl_(new Impl) {}

// While shown, the widget may still be held by the application's widget manager, so it is freed
// here only when hidden; call hide first.
VexloVisualHoldersManager::~VexloVisualHoldersManager() {
    if (!impl_->shown)
        delete impl_;
}

// Adding a registered holder again brings it to the top, but drops its listeners and its part in
// the undo records.
void VexloVisualHoldersManager::add_holder(RectanglePropertyHolderBase* holder) {
    remove_holder(holder);
    impl_->holders.push_back(holder);
}

void VexloVisualHoldersManager::remove_holder(RectanglePropertyHolderBase* holder) {
    // An unregistered holder is ignored, which lets add_holder call this every time.
    const auto it = std::find(impl_->holders.begin(), impl_->holders.end(), holder);
    if (it == impl_->holders.end())
        return;
    // Leaves the holders vector alone, so the iterator is still valid for the erase.
    impl_->forget(holder);
    impl_->holders.erase(it);
}

const std::vector<RectanglePropertyHolderBase*>& VexloVisualHoldersManager::holders() const { return impl_->holders; }

void VexloVisualHoldersManager::add_listener(RectanglePropertyHolderBase* holder,
                                             VexloVisualHoldersEventListener* listener) {
    // Listeners are told of Control only when it goes down or up, so one added while it is held
    // must get the state now.
    listener->set_active(impl_->ctrl_down);
    impl_->listeners[holder].insert(listener);
}

void VexloVisualHoldersManager::show() {
    Impl& d = *impl_;
    // A second run would save the editor's own arrow as the cursor to restore.
    if (d.shown)
        return;
    Kavo::KavoAppBase* app = Kavo::gKavoApp;
    if (app) {
        d.Resize(0, 0, app->mWidth, app->mHeight);
        if (app->mWidgetManager) {
            app->mWidgetManager->AddWidget(&d);
            app->mWidgetManager->SetFocus(&d);
        }
        d.cursor_number = app->GetCursor();
        d.custom_cursors = app->mCustomCursorsEnabled;
    }
    d.shown = true;
    d.cursor_shown = platform::shown_cursor();
    if (app) {
        app->SetCursor(0);
        app->EnableCustomCursors(false);
    }
    platform::show_system_cursor(platform::SystemCursor::Arrow);
}

void VexloVisualHoldersManager::hide() {
    Impl& d = *impl_;
    if (!d.shown)
        return;
    Kavo::KavoAppBase* app = Kavo::gKavoApp;
    if (app && d.mWidgetManager)
        d.mWidgetManager->RemoveWidget(&d);
    d.shown = false;
    if (app) {
        app->SetCursor(d.cursor_number);
        app->EnableCustomCursors(d.custom_cursors);
    }
    // The cursor exactly as it was, not one showing more.
    switch (d.cursor_shown.kind) {
    case platform::ShownCursor::Hidden: platform::hide_cursor(); break;
    case platform::ShownCursor::Custom:
        // With no custom cursor saved, the current one is left as it is.
        if (d.cursor_shown.custom)
            platform::show_cursor(*d.cursor_shown.custom);
        break;
    case platform::ShownCursor::System: platform::show_system_cursor(d.cursor_shown.system); break;
    }
    d.undo_records.clear();
    d.redo_records.clear();
}

bool VexloVisualHoldersManager::is_shown() const { return impl_->shown; }

// The caller keeps ownership and must install null, or another manager, before destroying this
// one.
void set_visual_holders_manager(VexloVisualHoldersManager* manager) { installed = manager; }

VexloVisualHoldersManager* visual_holders_manager() { return installed; }

bool visual_holders_active() { return installed != nullptr && installed->is_shown(); }

} // namespace tarvo::vexlo
