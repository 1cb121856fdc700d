#pragma once
// The widget of the visual holders editor (see visual_holders_manager.h).
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "kavo/widgets/widget.h"
#include "platform/cursor.h"
#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"
#include "vexlo/properties/visual_holders_manager.h"

namespace tarvo::vexlo {

// One undoable move: the holders that moved together and by how much.
struct MoveRecord {
    std::set<RectanglePropertyHolderBase*> holders;
    math::Vector2<int> delta;
};

struct VexloVisualHoldersManager::Impl : public Kavo::Widget {
    // The topmost shown holder containing the point, or null.
    RectanglePropertyHolderBase* holder_at(int x, int y) const;
    void forget(RectanglePropertyHolderBase* holder);
    // The first registered holder of each set selected in the property window.
    std::vector<RectanglePropertyHolderBase*> selected_holders() const;
    void commit_pending();

    void Draw(Kavo::Graphics& g) override;
    void MouseMove(int x, int y) override;
    void MouseDownButton(int x, int y, int button, int count) override;
    void MouseDrag(int x, int y) override;
    void MouseUpButton(int x, int y, int button, int count) override;
    void MouseWheel(int delta) override;
    void KeyDown(int key_code) override;
    void KeyUp(int key_code) override;
    void KeyChar(wchar_t character) override;

    std::vector<RectanglePropertyHolderBase*> holders;
    std::map<RectanglePropertyHolderBase*, std::set<VexloVisualHoldersEventListener*>> listeners;
    bool shown = false;
    bool ctrl_down = false;
    math::Point2<int> last_mouse;
    RectanglePropertyHolderBase* dragged = nullptr;
    RectanglePropertyHolderBase* hovered = nullptr;
    math::Point2<int> anchor;
    std::list<MoveRecord> undo_records;
    std::list<MoveRecord> redo_records;
    std::unique_ptr<MoveRecord> pending_record;
    // The cursor as it was before showing.
    platform::ShownCursor cursor_shown;
    int cursor_number = 0;
    bool custom_cursors = false;
};

} // namespace tarvo::vexlo
