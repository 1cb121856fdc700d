/*
 * Edits one line of text. KeyDown and KeyChar both feed ProcessKey, which changes mString, then
 * applies the length and width limits, scrolls, asks the listener about the result and saves an
 * undo state. mCursorPos, mHilitePos and mLeftPos are character indexes for the cursor, the other
 * end of the selection (-1 for none) and the first character shown. DisplayText has the same
 * length as mString, so the indexes hold for both the real and the masked text. Drawing and hit
 * testing measure with mFont, so both call EnsureFont first.
 */
#include "kavo/widgets/edit_widget.h"

#include <algorithm>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/font.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/sys_font.h"
#include "kavo/widgets/edit_listener.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/code_page.h"
#include "platform/window_messages.h"

namespace Kavo {
namespace {

// These are the characters that Ctrl with C, V, X and Z produce; they arrive through KeyChar, as
// KeyDown does not pass letter keys on to ProcessKey.
constexpr wchar_t CHAR_COPY = 3;
constexpr wchar_t CHAR_PASTE = 22;
constexpr wchar_t CHAR_CUT = 24;
constexpr wchar_t CHAR_UNDO = 26;
constexpr int EDIT_CURSOR_ARROW = 0;
constexpr int CURSOR_TEXT = 3;
// The text starts this far in from the left edge and stays this far in all told.
constexpr int TEXT_INSET = 4;
constexpr int TEXT_MARGIN = 8;
// Characters a scroll step moves.
constexpr int BIG_STEP = 10;
constexpr int SMALL_STEP = 1;
// Pixels a press must pass a character's middle by to land after it.
constexpr int HIT_SLACK = 5;

} // namespace

EditWidget::EditWidget(int id, EditListener* listener) : mId(id), mEditListener(listener) {
    static const RGB colors[] = {{255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}};
    SetColorsRGB(colors, 5);
}

EditWidget::~EditWidget() {
    delete mFont;
    ClearWidthCheckFonts();
}

// Clears the width check list too, so fonts added by AddWidthCheckFont before this call are lost.
// The -1 makes TrimToMaxWidth use mMaxPixels for that font.
void EditWidget::SetFont(Font* font, Font* widthCheckFont) {
    delete mFont;
    mFont = font != nullptr ? font->Duplicate() : nullptr;
    ClearWidthCheckFonts();
    if (widthCheckFont != nullptr)
        AddWidthCheckFont(widthCheckFont, -1);
}

void EditWidget::AddWidthCheckFont(Font* font, int maxPixels) {
    mWidthCheckList.emplace_back(font->Duplicate(), maxPixels);
}

void EditWidget::ClearWidthCheckFonts() {
    for (auto& entry : mWidthCheckList)
        delete entry.first;
    mWidthCheckList.clear();
}

void EditWidget::EnsureFont() {
    if (mFont != nullptr)
        return;
    mFont = new SysFont(GetApp(), "Arial Unicode MS", 10, 0);
}

const std::wstring& EditWidget::DisplayText() {
    if (mPasswordChar == 0)
        return mString;
    if (mPasswordDisplayString.size() != mString.size())
        mPasswordDisplayString.assign(mString.size(), mPasswordChar);
    return mPasswordDisplayString;
}

// Clamps the range to the text, so from 5 to 9 in a 7 character text measures characters 5 and 6.
// Overwrites mMeasure, so a caller that needs it has to fill it after its last call here, as Draw
// does.
int EditWidget::TextWidth(const std::wstring& text, int from, int to) {
    from = std::clamp(from, 0, static_cast<int>(text.size()));
    to = std::clamp(to, from, static_cast<int>(text.size()));
    mMeasure.assign(text, static_cast<size_t>(from), static_cast<size_t>(to - from));
    return mFont->StringWidth(mMeasure);
}

void EditWidget::SetText(const std::wstring& text, bool scrollToStart) {
    mString = text;
    mCursorPos = static_cast<int>(mString.size());
    // Anchor 0 with the cursor at the end selects the whole text, so the next typed character
    // replaces it.
    mHilitePos = 0;
    if (scrollToStart)
        mLeftPos = 0;
    else
        ScrollToCursor(true);
    MarkDirty();
}

bool EditWidget::IsWordChar(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') ||
           (c >= 0x0410 && c <= 0x044F) || c == L'_';
}

bool EditWidget::KeyHeld(int keyCode) const {
    return mWidgetManager != nullptr && mWidgetManager->mKeyDown[static_cast<size_t>(keyCode)];
}

void EditWidget::CopySelection(int lo, int hi) {
    KavoAppBase* app = GetApp();
    if (app == nullptr)
        return;
    // Copies the shown text, so a password field puts its mask characters on the clipboard.
    const std::wstring& shown = DisplayText();
    app->CopyToClipboard(platform::cp1251::to_narrow(
        std::wstring_view(shown).substr(static_cast<size_t>(lo), static_cast<size_t>(hi - lo))));
}

void EditWidget::DeleteRange(int lo, int hi) {
    mString.erase(static_cast<size_t>(lo), static_cast<size_t>(hi - lo));
    mCursorPos = lo;
    mHilitePos = -1;
}

void EditWidget::Paste(const std::wstring& clip, bool hasSelection, int lo, int hi) {
    std::wstring kept;
    for (wchar_t c : clip) {
        // The field holds one line: pasting "ab", a line break and "cd" inserts just "ab".
        if (c == L'\r' || c == L'\n')
            break;
        if (mFont->CharWidth(c) != 0 && (mEditListener == nullptr || mEditListener->AllowChar(mId, c)))
            kept += c;
    }
    if (hasSelection)
        DeleteRange(lo, hi);
    mString.insert(static_cast<size_t>(mCursorPos), kept);
    mCursorPos += static_cast<int>(kept.size());
}

void EditWidget::ProcessKey(int keyCode, wchar_t character) {
    // Without this return, pressing Ctrl on the way to Ctrl+C would drop the selection that is to
    // be copied.
    if (keyCode == platform::VK_SHIFT || keyCode == platform::VK_CONTROL)
        return;
    // Measures below need a font even before the first draw.
    EnsureFont();
    const bool shift = KeyHeld(platform::VK_SHIFT);
    const bool control = KeyHeld(platform::VK_CONTROL);
    bool dropSelection = !shift;
    bool modifying = false;
    if (shift && mHilitePos == -1)
        mHilitePos = mCursorPos;
    const std::wstring oldString = mString;
    const int oldCursor = mCursorPos;
    const int oldHilite = mHilitePos;
    // lo and hi are meaningful just when this is true: with no selection lo is -1.
    const bool hasSelection = mHilitePos != -1 && mHilitePos != mCursorPos;
    const int lo = std::min(mCursorPos, mHilitePos);
    const int hi = std::max(mCursorPos, mHilitePos);
    const int length = static_cast<int>(mString.size());

    if (character == CHAR_COPY) {
        if (hasSelection)
            CopySelection(lo, hi);
        dropSelection = false;
    } else if (character == CHAR_CUT) {
        if (hasSelection) {
            CopySelection(lo, hi);
            DeleteRange(lo, hi);
            modifying = true;
        }
    } else if (character == CHAR_PASTE) {
        // Read once: in a demo each read is one recorded value.
        KavoAppBase* app = GetApp();
        const std::wstring clip = platform::cp1251::to_wide(app != nullptr ? app->GetClipboard() : std::string());
        if (!clip.empty()) {
            Paste(clip, hasSelection, lo, hi);
            modifying = true;
        }
    } else if (character == CHAR_UNDO) {
        mLastModifyIdx = -1;
        // Swapping instead of copying makes a second undo bring the edit back. modifying stays
        // false, so the state swapped out is not overwritten below.
        std::swap(mString, mUndoString);
        std::swap(mCursorPos, mUndoCursor);
        std::swap(mHilitePos, mUndoHilitePos);
        dropSelection = false;
    } else if (keyCode == platform::VK_BACK) {
        if (!mString.empty()) {
            if (hasSelection) {
                DeleteRange(lo, hi);
                modifying = true;
            } else {
                if (mCursorPos > 0)
                    mString.erase(static_cast<size_t>(mCursorPos - 1), 1);
                // May leave -1 here; the clamp after the branches brings it back to 0.
                --mCursorPos;
                mHilitePos = -1;
                // A run of backspaces is one undo step: from cursor 5 the first moves to 4 and
                // stores 3, so the next, moving to 3, matches and saves no new state.
                modifying = mCursorPos != mLastModifyIdx;
                mLastModifyIdx = mCursorPos - 1;
            }
        }
    } else if (keyCode == platform::VK_RETURN) {
        if (mEditListener != nullptr)
            mEditListener->TextEntered(mId, mString);
    } else if (keyCode == platform::VK_END) {
        mCursorPos = length;
    } else if (keyCode == platform::VK_HOME) {
        mCursorPos = 0;
    } else if (keyCode == platform::VK_LEFT) {
        if (control) {
            // From the end of "foo bar" this goes to 4, the start of "bar", and the next time over
            // the space to 0.
            while (mCursorPos > 0 && !IsWordChar(mString[static_cast<size_t>(mCursorPos - 1)]))
                --mCursorPos;
            while (mCursorPos > 0 && IsWordChar(mString[static_cast<size_t>(mCursorPos - 1)]))
                --mCursorPos;
        } else if (!shift && mHilitePos != -1) {
            mCursorPos = std::min(mCursorPos, mHilitePos);
        } else {
            --mCursorPos;
        }
    } else if (keyCode == platform::VK_RIGHT) {
        if (control) {
            // The loops stop one short of the next word and the increment below completes the
            // step: in "foo bar" from 0 they reach 3, then 4.
            while (mCursorPos < length - 1 && IsWordChar(mString[static_cast<size_t>(mCursorPos + 1)]))
                ++mCursorPos;
            while (mCursorPos < length - 1 && !IsWordChar(mString[static_cast<size_t>(mCursorPos + 1)]))
                ++mCursorPos;
        }
        if (shift || mHilitePos == -1)
            ++mCursorPos;
        else
            mCursorPos = std::max(mCursorPos, mHilitePos);
    } else if (keyCode == platform::VK_DELETE) {
        if (!mString.empty()) {
            if (hasSelection) {
                DeleteRange(lo, hi);
                modifying = true;
            } else {
                if (mCursorPos < length)
                    mString.erase(static_cast<size_t>(mCursorPos), 1);
                modifying = mCursorPos != mLastModifyIdx;
                mLastModifyIdx = mCursorPos;
            }
        }
    } else if (mFont->StringWidth(std::wstring(1, character)) < 1) {
        dropSelection = false;
    } else if (mEditListener == nullptr || mEditListener->AllowChar(mId, character)) {
        if (hasSelection) {
            DeleteRange(lo, hi);
            modifying = true;
        } else {
            // Typing on from the last insert continues its undo step: after an insert at 3 the
            // cursor is 4, which equals mLastModifyIdx + 1.
            modifying = mCursorPos != mLastModifyIdx + 1;
            mLastModifyIdx = mCursorPos;
            mHilitePos = -1;
        }
        mString.insert(static_cast<size_t>(mCursorPos), 1, character);
        ++mCursorPos;
        // Small steps here keep the text from jumping while typing; the big-step call below then
        // normally finds the cursor already in view.
        ScrollToCursor(false);
    } else {
        dropSelection = false;
    }

    if (mMaxChars != -1 && static_cast<int>(mString.size()) > mMaxChars)
        mString.resize(static_cast<size_t>(mMaxChars));
    TrimToMaxWidth();
    mCursorPos = std::clamp(mCursorPos, 0, static_cast<int>(mString.size()));
    if (mCursorPos != oldCursor) {
        mBlinkAcc = 0;
        mShowingCursor = true;
    }
    ScrollToCursor(true);
    if (dropSelection || mHilitePos == mCursorPos)
        mHilitePos = -1;
    // The listener judges the finished text, after the limits were applied. A refusal puts back
    // text, cursor and selection and skips the saving of an undo state below.
    if (mEditListener != nullptr && !mEditListener->AllowText(mId, mString)) {
        mString = oldString;
        mCursorPos = oldCursor;
        mHilitePos = oldHilite;
        return;
    }
    if (modifying) {
        mUndoString = oldString;
        mUndoCursor = oldCursor;
        mUndoHilitePos = oldHilite;
    }
    MarkDirty();
}

void EditWidget::TrimToMaxWidth() {
    // Once the list has entries, they alone decide and mFont is not measured. The text must fit
    // each font's own limit: with mMaxPixels 100, entries of -1 and 80 allow 100 and 80 pixels.
    if (!mWidthCheckList.empty()) {
        for (auto& [font, maxWidth] : mWidthCheckList) {
            const int limit = maxWidth > 0 ? maxWidth : mMaxPixels;
            if (limit <= 0)
                continue;
            while (!mString.empty() && font->StringWidth(mString) > limit)
                mString.pop_back();
        }
        return;
    }
    if (mMaxPixels <= 0 || mFont == nullptr)
        return;
    while (!mString.empty() && mFont->StringWidth(mString) > mMaxPixels)
        mString.pop_back();
}

// With the cursor at 5 in "one two" the anchor moves back to 4 and the cursor on to 7, selecting
// "two". With the cursor at the end of the text nothing changes.
void EditWidget::SelectWord() {
    const std::wstring& shown = DisplayText();
    const int length = static_cast<int>(shown.size());
    if (mCursorPos >= length)
        return;
    mHilitePos = mCursorPos;
    while (mHilitePos > 0 && IsWordChar(shown[static_cast<size_t>(mHilitePos - 1)]))
        --mHilitePos;
    while (mCursorPos < length - 1 && IsWordChar(shown[static_cast<size_t>(mCursorPos + 1)]))
        ++mCursorPos;
    if (mCursorPos < length)
        ++mCursorPos;
}

int EditWidget::CharIndexAt(int x, int y) {
    (void)y;
    EnsureFont();
    const std::wstring& shown = DisplayText();
    int index = 0;
    for (int i = mLeftPos; i < static_cast<int>(shown.size()); ++i) {
        const int before = TextWidth(shown, mLeftPos, i);
        const int through = TextWidth(shown, mLeftPos, i + 1);
        // With characters 10 pixels wide and no scrolling, x = 12 passes 5 + 5 for the first
        // character but not 15 + 5 for the second, so the result is 1.
        if (x >= (before + through) / 2 + HIT_SLACK)
            index = i + 1;
    }
    return index;
}

void EditWidget::ScrollToCursor(bool bigSteps) {
    const int step = bigSteps ? BIG_STEP : SMALL_STEP;
    while (mCursorPos < mLeftPos) {
        mLeftPos = std::max(0, mLeftPos - step);
        MarkDirty();
    }
    if (mFont == nullptr || mWidth < TEXT_MARGIN + 1)
        return;
    const std::wstring& shown = DisplayText();
    const int lastIndex = static_cast<int>(shown.size()) - 1;
    // For a field 108 wide, 10 pixel characters and the cursor at 15, the 150 pixels exceed the
    // 100 available; one big step sets mLeftPos to 10, while small steps would stop at 6.
    while (TextWidth(shown, 0, mCursorPos) - TextWidth(shown, 0, mLeftPos) >= mWidth - TEXT_MARGIN) {
        // A last character wider than the field cannot be brought in: stop instead of looping.
        const int next = std::min(mLeftPos + step, lastIndex);
        if (next <= mLeftPos)
            break;
        mLeftPos = next;
        MarkDirty();
    }
}

void EditWidget::MarkDirty() {
    // A background that is not opaque lets what lies behind show through, so that area has to be
    // redrawn too.
    if (GetColor(COLOR_BKG).mAlpha == 255)
        Widget::MarkDirty();
    else
        MarkCoveredAreaDirty();
}

void EditWidget::Update() {
    Widget::Update();
    if (!mHasFocus)
        return;
    if (++mBlinkAcc > mBlinkDelay) {
        MarkDirty();
        mBlinkAcc = 0;
        mShowingCursor = !mShowingCursor;
    }
}

void EditWidget::Draw(Graphics& g) {
    EnsureFont();
    g.SetColor(GetColor(COLOR_BKG));
    g.FillRect(0, 0, mWidth, mHeight);
    const std::wstring& shown = DisplayText();
    const int fontHeight = mFont->GetHeight();
    const int baseline = mFont->GetAscent() + (mHeight - fontHeight) / 2;
    const int textWidth = mWidth - TEXT_MARGIN;
    const int leftWidth = TextWidth(shown, 0, mLeftPos);
    // The first pass draws the plain text; the second redraws it clipped to the cursor or
    // selection band in the highlight colours, or in the plain colour without focus. The cursor is
    // thus no shape of its own but a band 2 pixels wide.
    for (int pass = 0; pass < 2; ++pass) {
        Graphics clipped(g);
        clipped.SetFont(mFont);
        bool focusedBand = false;
        if (pass == 0) {
            clipped.ClipRect(TEXT_INSET, 0, textWidth, mHeight);
        } else {
            int x1 = TextWidth(shown, 0, mCursorPos) - leftWidth;
            int x2 = x1 + 2;
            if (mHilitePos != -1 && mHilitePos != mCursorPos)
                x2 = TextWidth(shown, 0, mHilitePos) - leftWidth;
            // In the hidden phase a cursor band from 30 to 32 becomes 32 to 32, which is empty;
            // with a selection just its cursor edge moves by 2.
            if (!mShowingCursor)
                x1 += 2;
            x1 = std::clamp(x1, 0, std::max(0, textWidth));
            x2 = std::clamp(x2, 0, std::max(0, textWidth));
            clipped.ClipRect(TEXT_INSET + std::min(x1, x2), (mHeight - fontHeight) / 2, std::abs(x2 - x1), fontHeight);
            focusedBand = mHasFocus;
        }
        if (focusedBand) {
            clipped.SetColor(GetColor(COLOR_HILITE));
            clipped.FillRect(0, 0, mWidth, mHeight);
            clipped.SetColor(GetColor(COLOR_HILITE_TEXT));
        } else {
            clipped.SetColor(GetColor(COLOR_TEXT));
        }
        // The min guards against an mLeftPos past a text that has become shorter, for which assign
        // would throw.
        mMeasure.assign(shown, std::min(static_cast<size_t>(mLeftPos), shown.size()));
        clipped.DrawString(mMeasure, TEXT_INSET, baseline);
    }
    g.SetColor(GetColor(COLOR_OUTLINE));
    g.DrawRect(0, 0, mWidth - 1, mHeight - 1);
}

void EditWidget::Resize(int x, int y, int width, int height) {
    Widget::Resize(x, y, width, height);
    ScrollToCursor(false);
}

// No system caret is placed for pen input: nothing here reports a Tablet PC.
void EditWidget::GotFocus() {
    Widget::GotFocus();
    mShowingCursor = true;
    mBlinkAcc = 0;
    MarkDirty();
}

void EditWidget::LostFocus() {
    Widget::LostFocus();
    mShowingCursor = false;
    MarkDirty();
}

void EditWidget::KeyChar(wchar_t character) { ProcessKey(0, character); }

void EditWidget::KeyDown(int keyCode) {
    const bool letter = keyCode >= 'A' && keyCode <= 'Z';
    if (!letter && (mEditListener == nullptr || mEditListener->AllowKey(mId, keyCode)))
        ProcessKey(keyCode, 0);
    Widget::KeyDown(keyCode);
}

void EditWidget::MouseEnter() { SetAppCursor(CURSOR_TEXT); }

void EditWidget::MouseLeave() { SetAppCursor(EDIT_CURSOR_ARROW); }

void EditWidget::MouseDownButton(int x, int y, int button, int count) {
    (void)button;
    mHilitePos = -1;
    mCursorPos = CharIndexAt(x, y);
    if (count > 1) {
        // The release selects the word again at its own position, as a drag in between can have
        // changed the selection.
        mDoubleClickPending = true;
        SelectWord();
    }
    MarkDirty();
    ScrollToCursor(false);
}

void EditWidget::MouseUpButton(int x, int y, int button, int count) {
    (void)button;
    (void)count;
    if (mHilitePos == mCursorPos)
        mHilitePos = -1;
    if (mDoubleClickPending) {
        mHilitePos = -1;
        mCursorPos = CharIndexAt(x, y);
        mDoubleClickPending = false;
        SelectWord();
    }
    MarkDirty();
}

void EditWidget::MouseDrag(int x, int y) {
    // The first drag step anchors the selection where the press put the cursor.
    if (mHilitePos == -1)
        mHilitePos = mCursorPos;
    mCursorPos = CharIndexAt(x, y);
    MarkDirty();
    ScrollToCursor(false);
}

} // namespace Kavo
