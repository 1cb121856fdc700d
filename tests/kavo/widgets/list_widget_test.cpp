/*
 * Checks a list on its own and as the head of a chain in which each list is one column of the same
 * rows. Adding, removing, sorting, highlighting and selecting act on the whole chain, so an index
 * means the same row in every column, while setting a line's text changes one column only. Mouse
 * positions become line indexes that are highlighted and reported to the listener. The wheel acts
 * through the scroll bar, which reports its value back to the list as the new position.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kavo/graphics/graphics.h"
#include "kavo/widgets/list_listener.h"
#include "kavo/widgets/list_widget.h"
#include "kavo/widgets/scrollbar_widget.h"
#include "kavo/support/recording_image.h"

// Lists and chains of lists: adding, sorting, geometry, highlight, scrolling and bad indexes.
namespace KavoTest {
namespace {

// Writes events as text in one list, so that tests can compare the order of highlights and clicks.
class ListLog : public Kavo::ListListener {
public:
    void ListLineClicked(int, int line, int count) override {
        mEvents.push_back("click " + std::to_string(line) + " " + std::to_string(count));
    }
    void ListHighlightChanged(int id, int oldIndex, int newIndex) override {
        mEvents.push_back("hilite " + std::to_string(id) + " " + std::to_string(oldIndex) + ">" +
                          std::to_string(newIndex));
    }
    std::vector<std::string> mEvents;
};

class ListWidgetTest : public ::testing::Test {
protected:
    ListWidgetTest() {
        // Has to come before the resize, which derives the page size from the item height.
        mList.mItemHeight = 20;
        mList.Resize(0, 0, 100, 100);
    }

    // Sets both directions, since a change can start at either list and must reach the other.
    void Link() {
        mList.mNext = &mColumn;
        mColumn.mPrev = &mList;
    }

    FixedFont mFont;
    ListLog mLog;
    Kavo::ListWidget mList{1, &mFont, &mLog};
    Kavo::ListWidget mColumn{2, &mFont, nullptr};
};

TEST_F(ListWidgetTest, AlphabeticalAddsGoInOrderAndLinkedColumnsGetDashes) {
    Link();
    EXPECT_EQ(mList.AddLine(L"b", true), 0);
    // The returned index is where the line went at that moment: "a" goes in front of "b" and
    // pushes it to 1.
    EXPECT_EQ(mList.AddLine(L"a", true), 0);
    EXPECT_EQ(mList.AddLine(L"c", true), 2);
    EXPECT_EQ(mList.mLines, (std::vector<std::wstring>{L"a", L"b", L"c"}));
    // Each added line puts a placeholder into the other column, whichever place it was given, so
    // the columns stay equally long.
    EXPECT_EQ(mColumn.mLines, (std::vector<std::wstring>{L"-", L"-", L"-"}));
    EXPECT_EQ(mColumn.mLineColors.size(), 3u);
    EXPECT_EQ(mList.GetLineIdx(L"c"), 2);
    EXPECT_EQ(mList.GetLineIdx(L"z"), -1);
}

TEST_F(ListWidgetTest, SortPadsKeysAndMovesTheWholeChain) {
    Link();
    for (const wchar_t* line : {L"7", L"10", L"9"})
        mList.AddLine(line, false);
    mColumn.SetLine(0, L"seven");
    mColumn.SetLine(1, L"ten");
    mColumn.SetLine(2, L"nine");
    // Keys are padded to three characters before they are compared. As plain text "10" would come
    // before "7"; padded, the order is that of the numbers.
    mList.mSortKeyWidth = 3;
    mList.SetLineColor(1, Kavo::Color(1, 2, 3));
    mList.Sort(true);
    EXPECT_EQ(mList.mLines, (std::vector<std::wstring>{L"7", L"9", L"10"}));
    EXPECT_EQ(mColumn.mLines, (std::vector<std::wstring>{L"seven", L"nine", L"ten"}));
    // The colour was set on the row of "10" through the first list. It shows up in the second one
    // and has moved with its row from 1 to 2.
    EXPECT_EQ(mColumn.mLineColors[2], Kavo::Color(1, 2, 3));
    mList.Sort(false);
    EXPECT_EQ(mList.mLines, (std::vector<std::wstring>{L"10", L"9", L"7"}));
}

TEST_F(ListWidgetTest, PageSizeAndDrawnLines) {
    // 4.6 lines of 20 pixels are 92, which is the height of 100 less 8.
    EXPECT_DOUBLE_EQ(mList.mPageSize, 4.6);
    for (int i = 0; i < 10; ++i)
        mList.AddLine(std::to_wstring(i), false);
    RecordingImage screen(200, 200);
    Kavo::Graphics g(&screen);
    mList.Draw(g);
    // More lines are drawn than fit whole, so that the partly visible one at the bottom is painted
    // too.
    ASSERT_EQ(mFont.mDrawn.size(), 6u);
    // Line 0 at y 4 with the text centred in the 20-pixel line: base line 8 + 4 + 4.
    EXPECT_EQ(mFont.mDrawn.front(), "4,16 0 #ff000000");
}

TEST_F(ListWidgetTest, MouseAboveTheFirstLineStillHighlightsIt) {
    Link();
    for (int i = 0; i < 3; ++i)
        mList.AddLine(std::to_wstring(i), false);
    mList.MouseMove(10, 1);
    EXPECT_EQ(mList.mHiliteIdx, 0);
    EXPECT_EQ(mColumn.mHiliteIdx, 0);
    // Three lines of 20 pixels from y 4 end at 64, so this is the first y below them and clears
    // the highlight.
    mList.MouseMove(10, 64);
    EXPECT_EQ(mList.mHiliteIdx, -1);
    mList.MouseMove(10, 30);
    mList.MouseDownButton(10, 30, 0, 2);
    EXPECT_EQ(mLog.mEvents, (std::vector<std::string>{"hilite 1 -1>0", "hilite 1 0>-1", "hilite 1 -1>1", "click 1 2"}));
}

TEST_F(ListWidgetTest, WheelScrollsFiveLinesThroughTheScrollBar) {
    Kavo::ScrollbarWidget bar(3, &mList);
    // The bar was made with the list as its listener. The list needs the pointer back to the bar
    // as well, for its wheel and its line count.
    bar.ResizeScrollbar(0, 0, 16, 100);
    mList.mScrollbar = &bar;
    mList.MouseWheel(-1);
    EXPECT_EQ(mList.mPosition, 0) << "nothing to scroll yet";
    // The fixture sized the list before it had a bar, so the sizing is run again with the bar
    // attached.
    mList.Resize(0, 0, 100, 100);
    for (int i = 0; i < 20; ++i)
        mList.AddLine(std::to_wstring(i), false);
    EXPECT_EQ(bar.mMaxValue, 20);
    mList.MouseWheel(-1);
    EXPECT_EQ(mList.mPosition, 5);
    mList.MouseWheel(1);
    EXPECT_EQ(mList.mPosition, 0);

    // Without a bar the wheel has nothing to act through and the position stays.
    mList.mScrollbar = nullptr;
    mList.MouseWheel(-1);
    EXPECT_EQ(mList.mPosition, 0);
}

TEST_F(ListWidgetTest, BadIndexesChangeNothing) {
    mList.AddLine(L"a", false);
    mList.AddLine(L"b", false);
    EXPECT_EQ(mList.GetStringAt(5), L"");
    EXPECT_EQ(mList.GetStringAt(-2), L"");
    // With two lines, 2 is the first index past the end. Reads at a bad index give an empty string
    // and writes are ignored.
    mList.SetLine(2, L"x");
    mList.RemoveLine(2);
    mList.RemoveLine(-1);
    mList.SetLineColor(9, Kavo::Color(1, 1, 1));
    EXPECT_EQ(mList.mLines, (std::vector<std::wstring>{L"a", L"b"}));
}

TEST_F(ListWidgetTest, RemovingTheSelectedLineKeepsTheSelectionIndex) {
    Link();
    for (const wchar_t* line : {L"a", L"b", L"c"})
        mList.AddLine(line, false);
    mList.SetSelect(1);
    mList.RemoveLine(1);
    // The index is not adjusted, so the selection now means "c", the line that moved up into row
    // 1.
    EXPECT_EQ(mList.mSelectIdx, 1);
    EXPECT_EQ(mColumn.mSelectIdx, 1);
    EXPECT_EQ(mList.GetStringAt(1), L"c");
    EXPECT_EQ(mColumn.GetLineCount(), 2);
    // Called on the second column, this empties the first one too and, unlike a single removal,
    // resets the selection.
    mColumn.RemoveAll();
    EXPECT_EQ(mList.GetLineCount(), 0);
    EXPECT_EQ(mList.mSelectIdx, -1);
}

} // namespace
} // namespace KavoTest
