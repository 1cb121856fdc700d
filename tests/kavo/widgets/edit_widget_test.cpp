/*
 * Feeds an edit field key codes, characters and mouse clicks and checks the text, cursor index,
 * selection anchor and scroll offset that result. The fixture joins application, manager, listener
 * and field: characters go straight to the field, while Shift and Control are set in the manager's
 * key table around a single key press. Clipboard and undo commands arrive as control characters,
 * movement and Backspace as key codes. An anchor of -1 means that nothing is selected, and the
 * tests place the cursor by writing the index and anchor directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kavo/app/kavo_app_base.h"
#include "kavo/widgets/edit_listener.h"
#include "kavo/widgets/edit_widget.h"
#include "kavo/widgets/widget_manager.h"
#include "kavo/support/recording_image.h"
#include "platform/clipboard.h"
#include "platform/window_messages.h"

// The edit field: typing, selection, word movement, undo, limits, clipboard, masking and scrolling.
namespace KavoTest {
namespace {

// Stores each entered text and answers every permission request from one switch, so a test can
// turn the listener into one that refuses all edits.
class EditLog : public Kavo::EditListener {
public:
    void TextEntered(int, const std::wstring& text) override { mEntered.push_back(text); }
    bool AllowText(int, const std::wstring&) override { return mAllowText; }
    std::vector<std::wstring> mEntered;
    bool mAllowText = true;
};

class EditWidgetTest : public ::testing::Test {
protected:
    EditWidgetTest() {
        mEdit.Resize(0, 0, 200, 20);
        mEdit.SetFont(&mFont, nullptr);
        mManager.AddWidget(&mEdit);
    }
    // Members are destroyed in reverse order, so the field goes before the manager. Removing it
    // here keeps the manager from holding a pointer to a dead widget.
    ~EditWidgetTest() override { mManager.RemoveAllWidgets(); }

    void Type(const std::wstring& text) {
        for (wchar_t c : text)
            mEdit.KeyChar(c);
    }
    // The modifiers hold for this one press and are released afterwards, so they cannot leak into
    // a later key or character.
    void Key(int keyCode, bool shift = false, bool control = false) {
        mManager.mKeyDown[platform::VK_SHIFT] = shift;
        mManager.mKeyDown[platform::VK_CONTROL] = control;
        mEdit.KeyDown(keyCode);
        mManager.mKeyDown[platform::VK_SHIFT] = false;
        mManager.mKeyDown[platform::VK_CONTROL] = false;
    }
    // Drops the selection as well, because SetText leaves the whole text selected and the next
    // edit would otherwise replace it.
    void SetCursor(int index) {
        mEdit.mCursorPos = index;
        mEdit.mHilitePos = -1;
    }

    // The clipboard is the application's.
    Kavo::KavoAppBase mApp;
    // Takes the application's address, so the application has to be declared before it.
    Kavo::WidgetManager mManager{&mApp};
    FixedFont mFont;
    EditLog mLog;
    Kavo::EditWidget mEdit{1, &mLog};
};

TEST_F(EditWidgetTest, SetTextSelectsEverythingSoTheNextCharacterReplacesIt) {
    mEdit.SetText(L"hello", true);
    Type(L"x");
    EXPECT_EQ(mEdit.mString, L"x");
    EXPECT_EQ(mEdit.mCursorPos, 1);
}

TEST_F(EditWidgetTest, WordMovementWithControl) {
    struct Case {
        int start;
        int key;
        int expected;
    };
    // In "abc def" the words start at 0 and 4 and the text ends at 7. Right from 0 passes the word
    // and its space to reach 4, and from 4 it stops at the end. Left goes to the start of the word
    // before the cursor.
    const Case cases[] = {
        {0, platform::VK_RIGHT, 4}, {7, platform::VK_LEFT, 4}, {4, platform::VK_RIGHT, 7}, {3, platform::VK_LEFT, 0}};
    for (const Case& c : cases) {
        mEdit.SetText(L"abc def", true);
        SetCursor(c.start);
        Key(c.key, false, true);
        EXPECT_EQ(mEdit.mCursorPos, c.expected) << c.start << " key " << c.key;
    }
}

TEST_F(EditWidgetTest, ShiftHomeSelectsAllAndLeftDropsTheSelectionAtTheStart) {
    mEdit.SetText(L"abc", true);
    SetCursor(3);
    Key(platform::VK_HOME, true);
    // The anchor stays at 3, where the cursor was, and the cursor moves to 0, so the selection
    // runs between the two.
    EXPECT_EQ(mEdit.mHilitePos, 3);
    EXPECT_EQ(mEdit.mCursorPos, 0);
    // There is no room to move left of 0, yet a move without Shift must still clear the anchor.
    Key(platform::VK_LEFT);
    EXPECT_EQ(mEdit.mCursorPos, 0);
    EXPECT_EQ(mEdit.mHilitePos, -1);
}

TEST_F(EditWidgetTest, TypingRunUndoesInOneStepAndUndoAgainRedoes) {
    Type(L"abc");
    // The character 0x1A is Control+Z. The first one takes back all three typed letters, the
    // second puts them back together with the cursor.
    Type(L"\x1A");
    EXPECT_EQ(mEdit.mString, L"");
    Type(L"\x1A");
    EXPECT_EQ(mEdit.mString, L"abc");
    EXPECT_EQ(mEdit.mCursorPos, 3);
}

// A Backspace right after typing at that place would join the typing run; SetText starts afresh.
TEST_F(EditWidgetTest, BackspaceRunUndoesInOneStep) {
    mEdit.SetText(L"abcd", true);
    SetCursor(4);
    Key(platform::VK_BACK);
    Key(platform::VK_BACK);
    EXPECT_EQ(mEdit.mString, L"ab");
    Type(L"\x1A");
    EXPECT_EQ(mEdit.mString, L"abcd");
}

TEST_F(EditWidgetTest, MaximumCharactersKeepsTheFirstOnes) {
    mEdit.mMaxChars = 5;
    Type(L"abcde");
    SetCursor(2);
    // The insertion happens first and the limit is applied afterwards: "abxcde" has six
    // characters, so the last one is cut.
    Type(L"x");
    EXPECT_EQ(mEdit.mString, L"abxcd");
}

TEST_F(EditWidgetTest, MaximumPixelsCutsFromTheEnd) {
    mEdit.mMaxPixels = 35;
    // Three characters of the fixed font fit into 35 pixels and a fourth does not, so each letter
    // after "c" is cut again.
    Type(L"abcdef");
    EXPECT_EQ(mEdit.mString, L"abc");
}

TEST_F(EditWidgetTest, PasteInsertsTheFirstLineOnly) {
    platform::set_clipboard_text("one\r\ntwo");
    mEdit.SetText(L"[]", true);
    SetCursor(1);
    // The character 0x16 is Control+V. Three characters go in at index 1, which leaves the cursor
    // at 4, before the bracket.
    Type(L"\x16");
    EXPECT_EQ(mEdit.mString, L"[one]");
    EXPECT_EQ(mEdit.mCursorPos, 4);
}

TEST_F(EditWidgetTest, RefusedTextUndoesEveryEditButCutStillCopies) {
    mEdit.SetText(L"abc", true);
    mLog.mAllowText = false;
    // Different text on the clipboard beforehand proves that the later "abc" was put there by the
    // cut.
    platform::set_clipboard_text("zz");
    // The character 0x18 is Control+X. The copy is not taken back when the listener refuses the
    // removal, so text and clipboard both end as "abc".
    Type(L"\x18");
    EXPECT_EQ(mEdit.mString, L"abc");
    EXPECT_EQ(platform::clipboard_text(), "abc");
    Type(L"\x16x");
    EXPECT_EQ(mEdit.mString, L"abc");
}

TEST_F(EditWidgetTest, PasswordFieldCopiesMaskButReportsTheRealText) {
    mEdit.mPasswordChar = L'*';
    Type(L"pw");
    Key(platform::VK_HOME, true);
    // The character 0x03 is Control+C. It copies one mask character for each selected one, so two
    // letters give two asterisks.
    Type(L"\x03");
    EXPECT_EQ(platform::clipboard_text(), "**");
    // Key code 13 is Enter, which hands the listener the stored string and not the mask.
    mEdit.KeyDown(13);
    EXPECT_EQ(mLog.mEntered, (std::vector<std::wstring>{L"pw"}));
}

TEST_F(EditWidgetTest, DoubleClickSelectsTheWordAndNothingAtTheEnd) {
    mEdit.SetText(L"abc def", true);
    // The last argument is the click count. The point lies within "def", so anchor and cursor take
    // that word's ends, 4 and 7.
    mEdit.MouseDownButton(55, 5, 0, 2);
    mEdit.MouseUpButton(55, 5, 0, 2);
    EXPECT_EQ(mEdit.mHilitePos, 4);
    EXPECT_EQ(mEdit.mCursorPos, 7);

    // This point is beyond the last character: the old selection is dropped and the cursor stays
    // at the end.
    mEdit.MouseDownButton(150, 5, 0, 2);
    mEdit.MouseUpButton(150, 5, 0, 2);
    EXPECT_EQ(mEdit.mHilitePos, -1);
    EXPECT_EQ(mEdit.mCursorPos, 7);
}

TEST_F(EditWidgetTest, LongTextScrollsAndANarrowFieldNeverDoes) {
    mEdit.Resize(0, 0, 58, 20);
    mEdit.SetText(L"abcdefghijkl", false);
    // Big steps of ten characters: the cursor at 12 fits once the text starts at 10.
    EXPECT_EQ(mEdit.mLeftPos, 10);
    mEdit.Resize(0, 0, 8, 20);
    // Puts back the offset of 10 left by the first half, so that the final 0 shows that the narrow
    // field did not scroll.
    mEdit.mLeftPos = 0;
    mEdit.SetText(L"abcdefghijkl", false);
    EXPECT_EQ(mEdit.mLeftPos, 0);
}

// A last character wider than the field cannot be scrolled into view; scrolling stops at it.
TEST_F(EditWidgetTest, CharacterWiderThanTheFieldStopsTheScroll) {
    mEdit.Resize(0, 0, 12, 20);
    mEdit.SetText(L"abc", false);
    // Index 2 is the last character. The cursor behind it still does not fit, but the offset goes
    // no further.
    EXPECT_EQ(mEdit.mLeftPos, 2);
}

// Keys before any font was set or anything drawn measure with the fallback system font.
TEST(EditWidgetFont, KeysBeforeTheFirstDrawMakeTheFallbackFont) {
    Kavo::EditWidget edit(1, nullptr);
    edit.Resize(0, 0, 100, 20);
    edit.KeyChar(L'a');
    edit.KeyDown(platform::VK_LEFT);
    EXPECT_NE(edit.mFont, nullptr);
    EXPECT_EQ(edit.CharIndexAt(50, 5), 0);
}

TEST_F(EditWidgetTest, BlinkPhasesLast41Updates) {
    mManager.SetFocus(&mEdit);
    EXPECT_TRUE(mEdit.mShowingCursor);
    for (int i = 0; i < 40; ++i)
        mEdit.Update();
    // The phase lasts through update 40 and flips on the next one, so a change of one in the limit
    // fails one of the two checks.
    EXPECT_TRUE(mEdit.mShowingCursor);
    mEdit.Update();
    EXPECT_FALSE(mEdit.mShowingCursor);
}

TEST_F(EditWidgetTest, DrawShowsCursorBandOnlyWithFocus) {
    Type(L"ab");
    RecordingImage screen(300, 50);
    Kavo::Graphics g(&screen);
    mEdit.Draw(g);
    EXPECT_EQ(mFont.mDrawn.size(), 0u) << "the field draws with its own duplicate";
    const auto fills = [&] {
        int count = 0;
        // Searching backwards from position 0 can match only at the start, so this counts calls
        // that begin with the name.
        for (const std::string& call : screen.mCalls)
            count += call.rfind("FillRect", 0) == 0;
        return count;
    };
    EXPECT_EQ(fills(), 1);
    // Without this the second count would include the first draw's fill and give 3.
    screen.mCalls.clear();
    mManager.SetFocus(&mEdit);
    mEdit.Draw(g);
    EXPECT_EQ(fills(), 2);
}

} // namespace
} // namespace KavoTest
