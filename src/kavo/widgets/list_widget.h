#pragma once

#include <string>
#include <vector>

#include "kavo/graphics/color.h"
#include "kavo/widgets/scroll_listener.h"
#include "kavo/widgets/widget.h"

namespace Kavo {

class Font;
class ListListener;
class ScrollbarWidget;

// A vertical list of lines with a highlighted line (under the mouse), a selected line and a colour
// per line, scrolled by an optional scroll bar. Lists linked through mPrev/mNext form the columns of
// one table: they keep the same number of lines and scroll, highlight, select, sort and remove
// together. The owner sets the links, the scroll bar and the layout fields directly.
class ListWidget : public Widget, public ScrollListener {
public:
    enum {
        COLOR_BKG = 0,
        COLOR_OUTLINE = 1,
        COLOR_TEXT = 2,
        COLOR_HILITE = 3,
        COLOR_SELECT = 4,
        COLOR_SELECT_TEXT = 5,
    };

    ListWidget(int id, Font* font, ListListener* listener);

    // The line padded with leading "0" to the key width, joined with the next list's key.
    virtual std::wstring GetSortKey(int index);
    // A stable sort of the whole chain by the keys of this list.
    virtual void Sort(bool ascending);
    // "" for a line that does not exist.
    virtual std::wstring GetStringAt(int index);
    // The index the line went to; the other lists of the chain get "-" there.
    virtual int AddLine(const std::wstring& line, bool alphabetical);
    virtual void SetLine(int index, const std::wstring& line);
    virtual int GetLineCount();
    // -1 when no line holds the text.
    virtual int GetLineIdx(const std::wstring& line);
    virtual void SetColorOfLine(const std::wstring& line, const Color& color);
    virtual void SetLineColor(int index, const Color& color);
    virtual void RemoveLine(int index);
    virtual void RemoveAll();
    virtual int GetOptimalWidth();
    virtual int GetOptimalHeight();
    virtual void SetSelect(int index);

    void Resize(int x, int y, int width, int height) override;
    void Draw(Graphics& g) override;
    void MouseMove(int x, int y) override;
    void MouseLeave() override;
    void MouseDownButton(int x, int y, int button, int count) override;
    void MouseWheel(int delta) override;
    void RemovedFromManager(WidgetManager* manager) override;
    void ZOrderChanged() override;
    void ScrollValueChanged(int id, double value) override;

    // Stores the highlight and reports a change to the listener.
    void SetHighlight(int index);

    int mId;
    Font* mFont;
    ScrollbarWidget* mScrollbar = nullptr;
    int mJustify = 0;
    std::vector<std::wstring> mLines;
    std::vector<Color> mLineColors;
    double mPosition = 0;
    double mPageSize = 0;
    int mHiliteIdx = -1;
    int mSelectIdx = -1;
    ListListener* mListListener;
    ListWidget* mPrev = nullptr;
    ListWidget* mNext = nullptr;
    bool mSortFromChild = false;
    int mSortKeyWidth = 0;
    int mItemHeight;
    bool mDrawSelectWhenHilited = false;
    bool mDoFingerWhenHilited = true;
    bool mDrawOutline = true;

private:
    ListWidget* FirstInChain();
    // The line height in use.
    int LineHeight();
    // Whether the index names a line; logs the caller's bad index when it does not.
    bool CheckIndex(int index, const char* operation);
    void InsertAt(size_t index, const std::wstring& line);
};

} // namespace Kavo
