#pragma once
// The framework's scroll bar drawn with skin images: a background, a thumb
// in three states and two skinned arrow buttons. It stands at the right edge
// of the list it is attached to and scrolls that list.
#include <memory>
#include <string>

#include "kavo/widgets/button_listener.h"
#include "kavo/widgets/scroll_listener.h"
#include "kavo/widgets/scrollbar_widget.h"
#include "kavo/widgets/scrollbutton_widget.h"

namespace Kavo {
class Image;
class ListWidget;
}

namespace tarvo::vexlo {

class ListBox;
class ScrollBar;

// An arrow button of a skinned scroll bar: kind 1 up, 2 down. It adds itself to the bar.
class ScrollBarButton : public Kavo::ScrollbuttonWidget {
public:
    ScrollBarButton(ScrollBar& bar, int kind, const std::string& path);

    void Draw(Kavo::Graphics& g) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDownButton(int x, int y, int button, int count) override;
    void MouseUpButton(int x, int y, int button, int count) override;

    // Presses step the bar by one line; holding does not repeat.
    class BL : public Kavo::ButtonListener {
    public:
        explicit BL(ScrollBarButton& button) : button_(button) {}
        using ButtonListener::ButtonPress;
        void ButtonPress(int id) override;

    private:
        ScrollBarButton& button_;
    };

    ScrollBar* bar;
    Kavo::Image* normal = nullptr;
    Kavo::Image* active = nullptr;
    Kavo::Image* selected = nullptr;
    Kavo::Image* current = nullptr;
    int kind;

private:
    void show(Kavo::Image* image);

    BL listener_;
};

class ScrollBar : public Kavo::ScrollbarWidget {
public:
    // Passes new positions to the attached list.
    class SBListener : public Kavo::ScrollListener {
    public:
        void ScrollValueChanged(int id, double value) override;
        Kavo::ListWidget* target = nullptr;
    };

    // Sized by the skin, not yet in any container; missing images leave the framework's drawing.
    explicit ScrollBar(const std::string& path);
    ~ScrollBar() override;

    // Detaches from a former list, then stands at the new list's right edge as its child.
    virtual void attach_to_list(ListBox& list);
    // -1: the framework's computed size.
    void set_thumb_length(int pixels) { thumb_length_ = pixels; }
    // One line; nothing while detached.
    void step_forward();
    void step_back();
    ListBox* attached_list() const { return list_; }
    Kavo::Image* current_thumb() const { return thumb_current_; }

    void Update() override;
    void Draw(Kavo::Graphics& g) override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseUpButton(int x, int y, int button, int count) override;
    void DrawThumb(Kavo::Graphics& g, int x, int y, int width, int height) override;
    int GetThumbSize() override;

private:
    void detach();
    bool on_thumb(int x, int y);
    void show_thumb(Kavo::Image* image);

    ListBox* list_ = nullptr;
    Kavo::Image* thumb_normal_ = nullptr;
    Kavo::Image* thumb_active_ = nullptr;
    Kavo::Image* thumb_selected_ = nullptr;
    Kavo::Image* thumb_current_ = nullptr;
    int thumb_length_ = -1;
    Kavo::Image* background_ = nullptr;
    std::shared_ptr<SBListener> scroll_listener_;
};

} // namespace tarvo::vexlo
