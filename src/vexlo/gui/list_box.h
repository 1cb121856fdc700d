#pragma once
// A list of texts: the framework's list, placed, coloured and fonted by the
// skin, showing each text shortened with "..." to its width, with a skinned
// scroll bar while the lines do not fit. It joins its parent framework
// container, so the widget manager feeds it directly.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kavo/widgets/list_listener.h"
#include "kavo/widgets/list_widget.h"

namespace Kavo {
class Image;
class WidgetContainer;
}

namespace tarvo::vexlo {

class ScrollBar;

namespace impl {

// The listener shared by every list box; forwards by id to the registered list.
class LBListener : public Kavo::ListListener {
public:
    void ListLineClicked(int id, int line, int click_count) override;
    void ListHighlightChanged(int id, int old_line, int new_line) override;
};

} // namespace impl

class ListBox : public Kavo::ListWidget {
public:
    struct Impl {
        std::string path;
        Kavo::Image* background = nullptr;
        std::function<void(int)> on_double_click;
        std::function<void(int)> on_select;
        std::vector<std::wstring> items;
        Kavo::WidgetContainer* parent = nullptr;
        ListBox* list = nullptr;
        std::shared_ptr<ScrollBar> scroll_bar;
        ~Impl();
    };

    // Throws "Font resource not found: ..." without path + "/font".
    ListBox(Kavo::WidgetContainer& parent, const std::string& path);
    ~ListBox() override;

    // The new line's index.
    int add_item(const std::wstring& text);
    void remove_item(int index);
    void clear();
    // The full text; empty for an index outside the lines.
    std::wstring item(int index) const;
    int item_count() { return GetLineCount(); }
    int selection_index() const { return mSelectIdx; }
    // No redraw, no handler.
    void set_selection_index(int index) { mSelectIdx = index; }
    void set_focus();
    // Moves the view the least that shows the line; a line outside the list does nothing.
    void scroll_to(int index);
    void set_on_select(std::function<void(int)> handler) { impl_->on_select = std::move(handler); }
    void set_on_double_click(std::function<void(int)> handler) { impl_->on_double_click = std::move(handler); }
    Impl& impl() { return *impl_; }

    void Draw(Kavo::Graphics& g) override;
    void MouseLeave() override;

    virtual void on_click(int line);
    virtual void on_double_click(int line);
    virtual void on_hilite_changed(int old_line, int new_line);
    // A new scroll bar on path + "/scrollbar".
    virtual std::shared_ptr<ScrollBar> create_scroll_bar();

private:
    // Creates the scroll bar when the lines stop fitting, drops it when they fit again.
    void update_scroll_bar();

    std::unique_ptr<Impl> impl_;
};

} // namespace tarvo::vexlo
