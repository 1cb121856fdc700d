/*
 * Draws the framework's scroll bar and its arrow buttons with skin images and ties the bar to one
 * list at a time. An arrow press runs through the button's listener to the bar's step methods,
 * which change the value by one; a value the framework reports runs through the bar's listener to
 * the list. Pointer events only pick the current image, and drawing falls back to the framework's
 * look where no image is set. The bar and its list point at each other, so attaching and
 * destroying both go through detach().
 */
#include "vexlo/gui/scroll_bar.h"

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "vexlo/gui/list_box.h"
#include "vexlo/resources/skin.h"

namespace tarvo::vexlo {

namespace {

// The images of `ids` in order, stopping at the first missing one (the skin has reported it).
bool read_images(const std::string& path, std::initializer_list<std::pair<const char*, Kavo::Image**>> ids) {
    try {
        // Images found before a missing one stay stored in their targets, so callers set the
        // current image only when the whole set was read.
        for (const auto& [suffix, out] : ids)
            *out = skin()->image(path + suffix);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

ScrollBarButton::ScrollBarButton(ScrollBar& bar, int kind, const std::string& path)
    : Kavo::ScrollbuttonWidget(kind, nullptr, kind), bar(&bar), kind(kind), listener_(*this) {
    // Set here, not passed to the base constructor, because listener_ is a member and does not
    // exist yet while the base is being built.
    mButtonListener = &listener_;
    if (read_images(path, {{"/normal", &normal}, {"/active", &active}, {"/selected", &selected}}))
        current = normal;
    bar.AddWidget(this);
}

void ScrollBarButton::show(Kavo::Image* image) {
    current = image;
    MarkDirty();
}

void ScrollBarButton::Draw(Kavo::Graphics& g) {
    if (current)
        g.DrawImage(current, 0, 0);
    else
        Kavo::ScrollbuttonWidget::Draw(g);
}

void ScrollBarButton::MouseEnter() {
    Kavo::ScrollbuttonWidget::MouseEnter();
    show(active);
}

void ScrollBarButton::MouseLeave() {
    Kavo::ScrollbuttonWidget::MouseLeave();
    show(normal);
}

void ScrollBarButton::MouseDownButton(int x, int y, int button, int count) {
    show(selected);
    Kavo::ScrollbuttonWidget::MouseDownButton(x, y, button, count);
}

void ScrollBarButton::MouseUpButton(int x, int y, int button, int count) {
    Kavo::ScrollbuttonWidget::MouseUpButton(x, y, button, count);
    show(active);
}

void ScrollBarButton::BL::ButtonPress(int) {
    // Kinds 1 and 3 step back, 2 and 4 step forward; another kind does nothing.
    const int kind = button_.kind;
    if (kind == 1 || kind == 3)
        button_.bar->step_back();
    else if (kind == 2 || kind == 4)
        button_.bar->step_forward();
}

void ScrollBar::SBListener::ScrollValueChanged(int id, double value) {
    if (target)
        target->ScrollValueChanged(id, value);
}

ScrollBar::ScrollBar(const std::string& path)
    : Kavo::ScrollbarWidget(0, nullptr), scroll_listener_(std::make_shared<SBListener>()) {
    mScrollListener = scroll_listener_.get();
    const math::Dimensions2<int> size = skin()->dimensions(path);
    Resize(0, 0, size.width(), size.height());
    if (skin()->attribute_exist(path + "/thumb", "dimensions"))
        thumb_length_ = skin()->dimensions(path + "/thumb").height();
    // The skinned buttons take the place of the framework's arrows.
    for (Kavo::ScrollbuttonWidget** button : {&mUpButton, &mDownButton}) {
        // The bar must let go of the framework's button before it is deleted, or its children
        // would include a dead widget.
        RemoveWidget(*button);
        delete *button;
    }
    // The new buttons go into the framework's own pointers, replacing the deleted ones; each has
    // already joined the bar in its constructor.
    mUpButton = new ScrollBarButton(*this, 1, path + "/buttons/up");
    mDownButton = new ScrollBarButton(*this, 2, path + "/buttons/down");
    if (read_images(path, {{"/thumb_normal", &thumb_normal_},
                           {"/thumb_active", &thumb_active_},
                           {"/thumb_selected", &thumb_selected_}}))
        thumb_current_ = thumb_normal_;
    // The result can be ignored: a null background_ is what makes Draw leave the bar to the
    // framework.
    read_images(path, {{"/background", &background_}});
}

ScrollBar::~ScrollBar() {
    detach();
    // The listener belongs to this class and goes before the framework's part of the bar is
    // destroyed, so the pointer to it is cleared first.
    mScrollListener = nullptr;
}

void ScrollBar::detach() {
    if (!list_)
        return;
    // The list refers to the bar twice, as a child and as mScrollbar, and both must go. A null
    // list_ then turns the step methods and a second detach into no-ops.
    list_->RemoveWidget(this);
    list_->mScrollbar = nullptr;
    list_ = nullptr;
}

void ScrollBar::attach_to_list(ListBox& list) {
    detach();
    // Right-aligned with the skin's own size kept: a bar 16 wide in a list 300 wide stands at x =
    // 284.
    ResizeScrollbar(list.mWidth - mWidth, 0, mWidth, mHeight);
    SetMaxValue(list.GetLineCount());
    SetPageSize(list.mPageSize);
    list.mScrollbar = this;
    scroll_listener_->target = &list;
    list_ = &list;
    list.AddWidget(this);
}

void ScrollBar::step_forward() {
    if (list_)
        SetValue(mValue + 1);
}

void ScrollBar::step_back() {
    if (list_)
        SetValue(mValue - 1);
}

bool ScrollBar::on_thumb(int x, int y) {
    // Without a skinned length no point counts as on the thumb, so moving over it keeps the normal
    // image.
    if (thumb_length_ == -1)
        return false;
    const int top = GetThumbPosition();
    // Half-open on both axes: with the thumb at 40 and a length of 20, y = 40 to 59 hits and 60
    // misses.
    return x >= 0 && x < mWidth && y >= top && y < top + thumb_length_;
}

void ScrollBar::show_thumb(Kavo::Image* image) {
    if (image == thumb_current_)
        return;
    thumb_current_ = image;
    MarkDirty();
}

void ScrollBar::Update() {
    Kavo::ScrollbarWidget::Update();
    // Repeated on each update because a mouse move during a drag switches the thumb to its active
    // or normal image; the next update brings the selected one back.
    if (thumb_length_ != -1 && mPressedOnThumb)
        show_thumb(thumb_selected_);
}

void ScrollBar::Draw(Kavo::Graphics& g) {
    if (!background_) {
        Kavo::ScrollbarWidget::Draw(g);
        return;
    }
    g.DrawImage(background_, 0, 0);
    DrawThumb(g, 0, GetThumbPosition(), mWidth, GetThumbSize());
}

void ScrollBar::MouseLeave() {
    Kavo::ScrollbarWidget::MouseLeave();
    show_thumb(thumb_normal_);
}

void ScrollBar::MouseMove(int x, int y) {
    Kavo::ScrollbarWidget::MouseMove(x, y);
    show_thumb(on_thumb(x, y) ? thumb_active_ : thumb_normal_);
}

// The release is tested in the bar's own coordinates, as mouse moves are.
void ScrollBar::MouseUpButton(int x, int y, int button, int count) {
    Kavo::ScrollbarWidget::MouseUpButton(x, y, button, count);
    show_thumb(on_thumb(x, y) ? thumb_active_ : thumb_normal_);
}

void ScrollBar::DrawThumb(Kavo::Graphics& g, int x, int y, int width, int height) {
    // The image is drawn at its own size; width and height matter only to the framework's thumb.
    if (thumb_current_)
        g.DrawImage(thumb_current_, x, y);
    else
        Kavo::ScrollbarWidget::DrawThumb(g, x, y, width, height);
}

int ScrollBar::GetThumbSize() {
    return thumb_length_ != -1 ? thumb_length_ : Kavo::ScrollbarWidget::GetThumbSize();
}

} // namespace tarvo::vexlo
