/*
 * Draws a scrollable column of text lines, and lets lists linked by mPrev and mNext act as the
 * columns of one table. Inserting, removing, sorting and colouring walk the chain from its head,
 * so that one index means the same row in each column; mLines and mLineColors must therefore stay
 * equally long throughout the chain. ScrollValueChanged supplies mPosition and Resize derives
 * mPageSize, and Draw picks the visible rows from both. Mouse movement sets the highlighted row,
 * which a click then reports.
 */
#include "kavo/widgets/list_widget.h"

#include <algorithm>
#include <cmath>

#include "kavo/graphics/font.h"
#include "kavo/graphics/graphics.h"
#include "kavo/widgets/list_listener.h"
#include "kavo/widgets/scrollbar_widget.h"
#include "kavo/widgets/widget_manager.h"
#include "tarvo/logger.h"

namespace Kavo {
namespace {

constexpr int LIST_CURSOR_ARROW = 0;
constexpr int LIST_CURSOR_HAND = 1;
// Lines the wheel scrolls per step.
constexpr int WHEEL_LINES = 5;
// The border inside which lines are drawn.
constexpr int BORDER = 4;

tarvo::Logger list_debug_channel("kavo.widgets", tarvo::Logger::info_flag);

} // namespace

// The line height is taken from the font once, here; without a font it is -1, which makes
// LineHeight ask mFont on each call.
ListWidget::ListWidget(int id, Font* font, ListListener* listener)
    : mId(id), mFont(font), mListListener(listener), mItemHeight(font != nullptr ? font->GetHeight() : -1) {
    static const RGB colors[] = {{255, 255, 255}, {255, 255, 255}, {0, 0, 0},
                                 {0, 192, 0},     {0, 0, 128},     {255, 255, 255}};
    SetColorsRGB(colors, 6);
}

ListWidget* ListWidget::FirstInChain() {
    ListWidget* list = this;
    while (list->mPrev != nullptr)
        list = list->mPrev;
    return list;
}

int ListWidget::LineHeight() {
    // At least one pixel, so that a list without a font divides by something.
    return std::max(1, mItemHeight != -1 ? mItemHeight : mFont != nullptr ? mFont->GetHeight() : 0);
}

// Callers give up on false, so a bad index costs a log entry instead of an access outside the
// vectors. An empty list rejects every index.
bool ListWidget::CheckIndex(int index, const char* operation) {
    if (index >= 0 && index < static_cast<int>(mLines.size()))
        return true;
    list_debug_channel.entry() << "ListWidget " << mId << ": " << operation << " of line " << index << " of "
                               << mLines.size() << " ignored" << std::endl;
    return false;
}

std::wstring ListWidget::GetSortKey(int index) {
    std::wstring key = mLines[static_cast<size_t>(index)];
    // Zeros in front make numbers of different length compare by value: with a width of 4, "9" and
    // "10" become "0009" and "0010". Longer texts are kept whole.
    if (static_cast<int>(key.size()) < mSortKeyWidth)
        key.insert(0, static_cast<size_t>(mSortKeyWidth) - key.size(), L'0');
    if (mNext == nullptr)
        return key;
    // The part placed first decides the order, and the other breaks ties. The recursion runs down
    // mNext only, so columns before this one have no say in the key.
    return mSortFromChild ? mNext->GetSortKey(index) + key : key + mNext->GetSortKey(index);
}

// Wide strings hold one UTF-16 unit per element, so comparing elements compares unit values.
void ListWidget::Sort(bool ascending) {
    const size_t count = mLines.size();
    std::vector<std::wstring> keys;
    std::vector<size_t> order;
    for (size_t i = 0; i < count; ++i) {
        keys.push_back(GetSortKey(static_cast<int>(i)));
        order.push_back(i);
    }
    // Each pass moves the greatest remaining key (the least when descending) to the end, so the
    // next one can stop a place earlier. The strict comparison leaves rows with equal keys in
    // their previous order.
    for (size_t pass = 1; pass < count; ++pass) {
        for (size_t j = 0; j + pass < count; ++j) {
            const bool swap = ascending ? keys[j] > keys[j + 1] : keys[j] < keys[j + 1];
            if (swap) {
                std::swap(keys[j], keys[j + 1]);
                std::swap(order[j], order[j + 1]);
            }
        }
    }
    // Each entry of order is the old index of the row that belongs there: lines c, a, b sorted
    // ascending give 1, 2, 0. Applying the same order to each column keeps the rows together.
    for (ListWidget* list = FirstInChain(); list != nullptr; list = list->mNext) {
        std::vector<std::wstring> lines;
        std::vector<Color> colors;
        for (size_t index : order) {
            lines.push_back(list->mLines[index]);
            colors.push_back(list->mLineColors[index]);
        }
        list->mLines = std::move(lines);
        list->mLineColors = std::move(colors);
        list->MarkDirty();
    }
}

std::wstring ListWidget::GetStringAt(int index) {
    if (!CheckIndex(index, "GetStringAt"))
        return {};
    return mLines[static_cast<size_t>(index)];
}

void ListWidget::InsertAt(size_t index, const std::wstring& line) {
    const Color color = GetColor(COLOR_TEXT);
    for (ListWidget* list = FirstInChain(); list != nullptr; list = list->mNext) {
        // The other columns get a placeholder, since their vectors must grow at the same index;
        // SetLine can fill in their text afterwards.
        list->mLines.insert(list->mLines.begin() + static_cast<std::ptrdiff_t>(index), list == this ? line : L"-");
        list->mLineColors.insert(list->mLineColors.begin() + static_cast<std::ptrdiff_t>(index), color);
        list->MarkDirty();
    }
    if (mScrollbar != nullptr)
        mScrollbar->SetMaxValue(static_cast<double>(mLines.size()));
}

int ListWidget::AddLine(const std::wstring& line, bool alphabetical) {
    size_t index = mLines.size();
    if (alphabetical) {
        // The first greater line marks the place, so a duplicate goes after its equals: "b" added
        // to a, b, c lands at index 2. This relies on lines already in ascending order and
        // compares the plain text, not the padded sort key.
        const auto found = std::find_if(mLines.begin(), mLines.end(), [&](const std::wstring& l) { return line < l; });
        index = static_cast<size_t>(found - mLines.begin());
    }
    InsertAt(index, line);
    return static_cast<int>(index);
}

// Changes this column alone; the rest of the row and the line's colour stay.
void ListWidget::SetLine(int index, const std::wstring& line) {
    if (!CheckIndex(index, "SetLine"))
        return;
    mLines[static_cast<size_t>(index)] = line;
    MarkDirty();
}

int ListWidget::GetLineCount() { return static_cast<int>(mLines.size()); }

int ListWidget::GetLineIdx(const std::wstring& line) {
    const auto found = std::find(mLines.begin(), mLines.end(), line);
    return found != mLines.end() ? static_cast<int>(found - mLines.begin()) : -1;
}

// With duplicates the first match is coloured; an unknown text gives -1, which SetLineColor
// ignores without logging.
void ListWidget::SetColorOfLine(const std::wstring& line, const Color& color) { SetLineColor(GetLineIdx(line), color); }

void ListWidget::SetLineColor(int index, const Color& color) {
    if (index < 0 || index >= static_cast<int>(mLines.size()))
        return;
    for (ListWidget* list = FirstInChain(); list != nullptr; list = list->mNext) {
        list->mLineColors[static_cast<size_t>(index)] = color;
        list->MarkDirty();
    }
}

void ListWidget::RemoveLine(int index) {
    // -1 counts as "no line" and is passed over silently, while other bad indices are logged.
    if (index == -1 || !CheckIndex(index, "RemoveLine"))
        return;
    for (ListWidget* list = FirstInChain(); list != nullptr; list = list->mNext) {
        list->mLines.erase(list->mLines.begin() + index);
        list->mLineColors.erase(list->mLineColors.begin() + index);
        list->MarkDirty();
    }
    if (mScrollbar != nullptr)
        mScrollbar->SetMaxValue(static_cast<double>(mLines.size()));
}

void ListWidget::RemoveAll() {
    for (ListWidget* list = FirstInChain(); list != nullptr; list = list->mNext) {
        list->mLines.clear();
        list->mLineColors.clear();
        // Written directly rather than through SetHighlight, so the listeners hear no highlight
        // change.
        list->mHiliteIdx = -1;
        list->mSelectIdx = -1;
        list->MarkDirty();
    }
    if (mScrollbar != nullptr)
        mScrollbar->SetMaxValue(0);
}

int ListWidget::GetOptimalWidth() {
    int widest = 0;
    for (const std::wstring& line : mLines)
        widest = std::max(widest, mFont != nullptr ? mFont->StringWidth(line) : 0);
    return widest + 16;
}

int ListWidget::GetOptimalHeight() { return LineHeight() * static_cast<int>(mLines.size()) + 8; }

// The index is not checked; one that matches no row, such as -1, leaves nothing selected when
// drawing.
void ListWidget::SetSelect(int index) {
    for (ListWidget* list = FirstInChain(); list != nullptr; list = list->mNext) {
        list->mSelectIdx = index;
        list->MarkDirty();
    }
}

void ListWidget::Resize(int x, int y, int width, int height) {
    Widget::Resize(x, y, width, height);
    const int lineHeight = LineHeight();
    // The page size is in lines and may be fractional: a height of 98 with 20-pixel lines gives
    // (98 - 8) / 20 = 4.5. A list too low for more than one line between its borders counts as one
    // line.
    mPageSize = lineHeight + 2 * BORDER < height ? static_cast<double>(height - 2 * BORDER) / lineHeight : 1;
    if (mScrollbar != nullptr)
        mScrollbar->SetPageSize(mPageSize);
}

// The value is passed on towards mNext only, so columns before this one do not move with it.
void ListWidget::ScrollValueChanged(int id, double value) {
    if (mNext != nullptr)
        mNext->ScrollValueChanged(id, value);
    mPosition = value;
    MarkDirty();
}

void ListWidget::MouseWheel(int delta) {
    if (mScrollbar == nullptr)
        return;
    if (delta > 0)
        mScrollbar->SetValue(mScrollbar->mValue - WHEEL_LINES);
    else if (delta < 0)
        mScrollbar->SetValue(mScrollbar->mValue + WHEEL_LINES);
}

// The new index is stored before the call, so a listener that reads mHiliteIdx sees it. Repainting
// is left to the callers.
void ListWidget::SetHighlight(int index) {
    const int old = mHiliteIdx;
    mHiliteIdx = index;
    if (old != index && mListListener != nullptr)
        mListListener->ListHighlightChanged(mId, old, index);
}

void ListWidget::MouseMove(int x, int y) {
    (void)x;
    // With 20-pixel lines and mPosition 2.5, y = 50 gives 46 / 20 + 2.5 = 4.8, so row 4. The cast
    // cuts towards zero, so at position 0 the top border still hits row 0.
    int index = static_cast<int>(static_cast<double>(y - BORDER) / LineHeight() + mPosition);
    if (index < 0 || index >= static_cast<int>(mLines.size()))
        index = -1;
    // Moving within one row ends here, which spares the whole chain a repaint.
    if (index == mHiliteIdx)
        return;
    for (ListWidget* list = FirstInChain(); list != nullptr; list = list->mNext) {
        list->SetHighlight(index);
        list->MarkDirty();
    }
    SetAppCursor(mHiliteIdx != -1 && mDoFingerWhenHilited ? LIST_CURSOR_HAND : LIST_CURSOR_ARROW);
}

void ListWidget::MouseLeave() {
    for (ListWidget* list = FirstInChain(); list != nullptr; list = list->mNext) {
        list->SetHighlight(-1);
        list->MarkDirty();
    }
    SetAppCursor(LIST_CURSOR_ARROW);
}

void ListWidget::MouseDownButton(int x, int y, int button, int count) {
    (void)x;
    (void)y;
    (void)button;
    // The row comes from the last highlight, not from the click's own coordinates, and any button
    // counts.
    if (mHiliteIdx != -1 && mListListener != nullptr)
        mListListener->ListLineClicked(mId, mHiliteIdx, count);
}

void ListWidget::RemovedFromManager(WidgetManager* manager) {
    Widget::RemovedFromManager(manager);
    if (mListListener != nullptr)
        mListListener->ListRemoved(mId);
}

void ListWidget::ZOrderChanged() {
    if (mWidgetManager == nullptr)
        return;
    if (mNext != nullptr)
        mWidgetManager->PutInfront(mNext, this);
    if (mScrollbar != nullptr)
        mWidgetManager->PutInfront(mScrollbar, this);
}

void ListWidget::Draw(Graphics& g) {
    g.SetColor(GetColor(COLOR_BKG));
    g.FillRect(0, 0, mWidth, mHeight);
    // Without a font the background is all that gets drawn, not even the outline.
    if (mFont == nullptr)
        return;
    Graphics text(g);
    text.ClipRect(BORDER, BORDER, mWidth - 2 * BORDER, mHeight - 2 * BORDER);
    text.SetFont(mFont);
    // Two clips are needed: text stays inside the border on all sides, while the selection bar
    // runs the full width and is cut only above and below.
    Graphics fill(g);
    fill.ClipRect(0, BORDER, mWidth, mHeight - 2 * BORDER);

    const int lineHeight = LineHeight();
    const int first = static_cast<int>(mPosition);
    // The extra row covers partly visible lines at both ends: position 2.9 with a page of 5.9
    // reaches 8.8, so row 8 is needed, and 2 + 5 + 1 gives it. Past the last line the loop simply
    // does not run.
    const int last =
        std::min(static_cast<int>(mLines.size()) - 1, static_cast<int>(mPosition) + static_cast<int>(mPageSize) + 1);
    // Centres the text in a line taller than the font: 20 against 14 pixels moves it down by 3.
    const int textOffset = mItemHeight != -1 ? (mItemHeight - mFont->GetHeight()) / 2 : 0;
    for (int i = first; i <= last; ++i) {
        // The first row may start above the border: row 2 at position 2.5 with 20-pixel lines gets
        // y = -6, and the clip hides the excess.
        const int y = static_cast<int>((i - mPosition) * lineHeight) + BORDER;
        if (i == mSelectIdx || (i == mHiliteIdx && mDrawSelectWhenHilited)) {
            fill.SetColor(GetColor(COLOR_SELECT));
            fill.FillRect(0, y, mWidth, lineHeight);
        }
        // The highlight colour wins over the selection's. A palette without a selected-text colour
        // falls back to the line's own.
        if (i == mHiliteIdx)
            text.SetColor(GetColor(COLOR_HILITE));
        else if (i == mSelectIdx && mColors.size() > COLOR_SELECT_TEXT)
            text.SetColor(GetColor(COLOR_SELECT_TEXT));
        else
            text.SetColor(mLineColors[static_cast<size_t>(i)]);
        const std::wstring& line = mLines[static_cast<size_t>(i)];
        int x = BORDER;
        if (mJustify == 1)
            x = (mWidth - mFont->StringWidth(line)) / 2;
        else if (mJustify != 0)
            x = mWidth - mFont->StringWidth(line) - BORDER;
        text.DrawString(line, x, mFont->GetAscent() + y + textOffset);
    }
    // Comes last, so that the full-width selection bar cannot cover the outline.
    if (mDrawOutline) {
        g.SetColor(GetColor(COLOR_OUTLINE));
        g.DrawRect(0, 0, mWidth - 1, mHeight - 1);
    }
}

} // namespace Kavo
