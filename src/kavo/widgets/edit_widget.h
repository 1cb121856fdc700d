#pragma once

#include <string>
#include <utility>
#include <vector>

#include "kavo/widgets/widget.h"

namespace Kavo {

class EditListener;
class Font;

// The framework's one-line text field: a blinking cursor, a selection made with Shift or the mouse,
// word-wise movement and word selection, copy, cut and paste through the application's clipboard
// (so that a demo keeps what was pasted), one level of undo, limits on characters and pixel width,
// password masking and horizontal scrolling. The listener filters keys, characters and whole texts
// and hears Enter.
class EditWidget : public Widget {
public:
    enum {
        COLOR_BKG = 0,
        COLOR_OUTLINE = 1,
        COLOR_TEXT = 2,
        COLOR_HILITE = 3,
        COLOR_HILITE_TEXT = 4,
    };

    EditWidget(int id, EditListener* listener);
    ~EditWidget() override;

    // One key press (character 0) or one character (key code 0).
    virtual void ProcessKey(int keyCode, wchar_t character);
    virtual void SelectWord();
    // Keeps duplicates; a width-check font limits the text to the field's maximum pixels too.
    virtual void SetFont(Font* font, Font* widthCheckFont = nullptr);
    // Selects the whole new text; neither limits nor listener apply, the undo state stays.
    virtual void SetText(const std::wstring& text, bool scrollToStart);
    virtual bool IsWordChar(wchar_t c);
    // The cursor index for a widget-relative point.
    virtual int CharIndexAt(int x, int y);
    virtual void ScrollToCursor(bool bigSteps);

    // A further font whose measure limits the text; a maximum width of 0 or less means the field's.
    void AddWidthCheckFont(Font* font, int maxPixels = -1);
    void ClearWidthCheckFonts();
    // The text as drawn: the password character repeated, with one set.
    const std::wstring& DisplayText();

    void MarkDirty() override;
    void Update() override;
    void Draw(Graphics& g) override;
    void Resize(int x, int y, int width, int height) override;
    bool WantsFocus() override { return true; }
    void GotFocus() override;
    void LostFocus() override;
    void KeyChar(wchar_t character) override;
    void KeyDown(int keyCode) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDownButton(int x, int y, int button, int count) override;
    void MouseUpButton(int x, int y, int button, int count) override;
    void MouseDrag(int x, int y) override;

    int mId;
    std::wstring mString;
    std::wstring mPasswordDisplayString;
    Font* mFont = nullptr;
    std::vector<std::pair<Font*, int>> mWidthCheckList;
    EditListener* mEditListener;
    bool mShowingCursor = false;
    bool mDoubleClickPending = false;
    int mCursorPos = 0;
    int mHilitePos = -1;
    int mBlinkAcc = 0;
    int mBlinkDelay = 40;
    int mLeftPos = 0;
    int mMaxChars = -1;
    int mMaxPixels = -1;
    wchar_t mPasswordChar = 0;
    std::wstring mUndoString;
    int mUndoCursor = 0;
    int mUndoHilitePos = 0;
    int mLastModifyIdx = 0;

private:
    // The width of text[from, to) in the field's font.
    int TextWidth(const std::wstring& text, int from, int to);
    void TrimToMaxWidth();
    // The fallback system font when none was set.
    void EnsureFont();
    bool KeyHeld(int keyCode) const;
    // The part of the text between the selection ends goes to the application's clipboard
    // (nothing without an application).
    void CopySelection(int lo, int hi);
    // Inserts the first line of the clipboard text at the cursor (or over the selection).
    void Paste(const std::wstring& clip, bool hasSelection, int lo, int hi);
    void DeleteRange(int lo, int hi);

    // Scratch of the width measures, so that drawing does not allocate once warmed up.
    std::wstring mMeasure;
};

} // namespace Kavo
