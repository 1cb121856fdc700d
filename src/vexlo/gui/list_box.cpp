/*
 * Runs a framework list whose lines hold shortened texts while the full ones stay in items,
 * matched by index, so both must be added and removed together. The framework reports clicks and
 * highlight changes to one shared listener, which finds the list by its id and calls the list's
 * virtual methods; between them these repaint, select and call the owner's handlers. Adding,
 * removing or clearing lines also rechecks whether a scroll bar is needed.
 */
#include "vexlo/gui/list_box.h"

#include <algorithm>
#include <cmath>

#include "kavo/graphics/font.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/widgets/widget_manager.h"
#include "vexlo/gui/scroll_bar.h"
#include "vexlo/gui/shortened_text.h"
#include "vexlo/gui/skinned_widget.h"
#include "vexlo/gui/wrapper_registry.h"
#include "vexlo/resources/skin.h"

namespace tarvo::vexlo {

namespace {

using Registry = impl::WrapperRegistry<ListBox, impl::LBListener>;

// Room kept free of text at the list's right side.
constexpr int text_margin = 30;

} // namespace

void impl::LBListener::ListLineClicked(int id, int line, int click_count) {
    ListBox* list = Registry::instance().find(id);
    if (!list)
        return;
    if (click_count == 1)
        list->on_click(line);
    else if (click_count == 2)
        list->on_double_click(line);
}

void impl::LBListener::ListHighlightChanged(int id, int old_line, int new_line) {
    if (ListBox* list = Registry::instance().find(id))
        list->on_hilite_changed(old_line, new_line);
}

// The parent is set only after AddWidget, so a constructor that throws earlier removes nothing.
// The scroll bar, a member, is released after this body, when the list has already left its
// parent.
ListBox::Impl::~Impl() {
    if (parent)
        parent->RemoveWidget(list);
}

ListBox::ListBox(Kavo::WidgetContainer& parent, const std::string& path)
    : Kavo::ListWidget(0, skin()->font(path + "/font"), Registry::instance().listener()),
      impl_(std::make_unique<Impl>()) {
    // The id is taken once the font was found, so that a failed list leaves no registration.
    mId = Registry::instance().add(this);
    impl_->path = path;
    impl_->list = this;
    apply_skin_geometry(*this, path);
    impl_->background = skin()->find_image(path + "/background");
    apply_skin_colors(*this, path, impl_->background != nullptr,
                      {{COLOR_TEXT, "/text"},
                       {COLOR_HILITE, "/hilite"},
                       {COLOR_SELECT, "/select"},
                       {COLOR_SELECT_TEXT, "/select_text"}});
    parent.AddWidget(this);
    impl_->parent = &parent;
}

ListBox::~ListBox() {
    // Unregistering comes first so that no notification reaches a list being taken apart; the
    // reset then leaves the parent while the framework base still exists.
    Registry::instance().remove(mId);
    impl_.reset();
}

int ListBox::add_item(const std::wstring& text) {
    impl_->items.push_back(text);
    // A list 200 wide shortens its texts to 170; without a font the full text becomes the line.
    const int index = AddLine(mFont ? shortened_to_width(*mFont, text, mWidth - text_margin) : text, false);
    update_scroll_bar();
    return index;
}

void ListBox::remove_item(int index) {
    if (index >= 0 && index < int(impl_->items.size()))
        impl_->items.erase(impl_->items.begin() + index);
    RemoveLine(index);
    update_scroll_bar();
    // A selection past the new end moves to the last line: with 5 lines and 4 selected, removing
    // one gives 3. An emptied list gets -1, and no handler is told.
    const int count = GetLineCount();
    if (count == 0)
        mSelectIdx = -1;
    else if (mSelectIdx >= count)
        mSelectIdx = count - 1;
}

void ListBox::clear() {
    RemoveAll();
    impl_->items.clear();
    update_scroll_bar();
}

std::wstring ListBox::item(int index) const {
    if (index < 0 || index >= int(impl_->items.size()))
        return {};
    return impl_->items[size_t(index)];
}

void ListBox::set_focus() {
    if (mWidgetManager)
        mWidgetManager->SetFocus(this);
}

void ListBox::scroll_to(int index) {
    if (index < 0 || index >= GetLineCount())
        return;
    const double visible = std::max(1.0, std::floor(mPageSize));
    double position = mPosition;
    if (index < position)
        position = index;
    else if (index + 1 > position + visible)
        position = index + 1 - visible;
    if (position == mPosition)
        return;
    if (mScrollbar)
        mScrollbar->SetValue(position); // clamps, then moves the view through the list's listener
    else
        mPosition = position;
    MarkDirty();
}

void ListBox::update_scroll_bar() {
    // Lines that fill the height exactly need no bar.
    if (GetOptimalHeight() > mHeight) {
        if (!impl_->scroll_bar) {
            impl_->scroll_bar = create_scroll_bar();
            impl_->scroll_bar->attach_to_list(*this);
        }
    } else {
        impl_->scroll_bar.reset();
    }
}

std::shared_ptr<ScrollBar> ListBox::create_scroll_bar() {
    return std::make_shared<ScrollBar>(impl_->path + "/scrollbar");
}

void ListBox::on_click(int line) {
    MarkCoveredAreaDirty();
    SetSelect(line);
    if (impl_->on_select)
        impl_->on_select(line);
}

void ListBox::on_double_click(int line) {
    if (impl_->on_double_click)
        impl_->on_double_click(line);
}

void ListBox::on_hilite_changed(int, int) { MarkCoveredAreaDirty(); }

void ListBox::Draw(Kavo::Graphics& g) {
    if (impl_->background)
        g.DrawImage(impl_->background, 0, 0);
    Kavo::ListWidget::Draw(g);
}

void ListBox::MouseLeave() {
    Kavo::ListWidget::MouseLeave();
    MarkCoveredAreaDirty();
}

} // namespace tarvo::vexlo
