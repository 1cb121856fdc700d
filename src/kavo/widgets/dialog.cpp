/*
 * Runs a message window from construction to answer. The constructor picks the buttons for the
 * mode, and Resize, AddedToManager, ZOrderChanged and RemovedFromManager keep those buttons, which
 * are separate widgets in the manager and not children, placed and stacked with the dialog.
 * PreferredHeight and Draw walk the same sections in the same order, so a change of spacing in one
 * needs the same change in the other. A button release comes back through ButtonDepress, which
 * stores mResult; that value ends the loop in RunUntilAnswered.
 */
#include "kavo/widgets/dialog.h"

#include <algorithm>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/font.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/image.h"
#include "kavo/graphics/sys_font.h"
#include "kavo/widgets/dialog_button.h"
#include "kavo/widgets/dialog_listener.h"
#include "kavo/widgets/widget_manager.h"

namespace Kavo {

std::wstring DIALOG_YES_STRING = L"YES";
std::wstring DIALOG_NO_STRING = L"NO";
std::wstring DIALOG_OK_STRING = L"OK";
std::wstring DIALOG_CANCEL_STRING = L"CANCEL";

std::array<Color, 7> gDialogColors = {Color(255, 255, 255), Color(255, 255, 0),   Color(255, 255, 255),
                                      Color(255, 255, 255), Color(255, 255, 255), Color(80, 80, 80),
                                      Color(255, 255, 255)};

namespace {

constexpr int CURSOR_ARROW = 0;
constexpr int CURSOR_DRAGGING = 2;
// How far a dragged dialog may leave the manager area, and how close the grip stays to its edge.
constexpr int DRAG_MARGIN = 8;

// Takes a duplicate, so the caller keeps ownership of the font it passes; on the first call owned
// is null and the delete does nothing.
void ReplaceFont(Font*& owned, Font& font) {
    delete owned;
    owned = font.Duplicate();
}

} // namespace

Dialog::Dialog(Image* componentImage, Image* buttonComponentImage, int id, bool modal, const std::wstring& header,
               const std::wstring& lines, const std::wstring& footer, int buttonMode)
    : mComponentImage(componentImage),
      mDialogHeader(header),
      mDialogFooter(footer),
      mDialogLines(lines),
      mButtonMode(buttonMode),
      mId(id),
      mIsModal(modal) {
    mDialogListener = gKavoApp;
    if (buttonMode == DIALOG_BUTTONS_YES_NO || buttonMode == DIALOG_BUTTONS_OK_CANCEL) {
        // ID_OK and ID_CANCEL have the same values as ID_YES and ID_NO (1000 and 1001), so both
        // two-button modes share the ids and the answer handling need not tell them apart.
        mYesButton = new DialogButton(buttonComponentImage, ID_YES, this);
        mNoButton = new DialogButton(buttonComponentImage, ID_NO, this);
        const bool yesNo = buttonMode == DIALOG_BUTTONS_YES_NO;
        mYesButton->mLabel = yesNo ? DIALOG_YES_STRING : DIALOG_OK_STRING;
        mNoButton->mLabel = yesNo ? DIALOG_NO_STRING : DIALOG_CANCEL_STRING;
        mNumButtons = 2;
    } else if (buttonMode == DIALOG_BUTTONS_FOOTER) {
        // A lone button sits in mYesButton with mNoButton left null, and ID_FOOTER equals ID_YES,
        // so its release passes the id test in ButtonDepress.
        mYesButton = new DialogButton(buttonComponentImage, ID_FOOTER, this);
        mYesButton->mLabel = mDialogFooter;
        mNumButtons = 1;
    }
    mButtonHeight = buttonComponentImage != nullptr ? buttonComponentImage->GetHeight() : 24;
    mHasAlpha = true;
    mHasTransparencies = true;
    mPriority = 1;
    // The shared table keeps this change for every later dialog.
    if (buttonComponentImage == nullptr) {
        gDialogColors[COLOR_BUTTON_TEXT] = Color(0, 0, 0);
        gDialogColors[COLOR_BUTTON_TEXT_HILITE] = Color(0, 0, 0);
    }
    // This has to follow the creation of the buttons, because SetColor hands indexes 3 and 4 on to
    // them.
    for (int i = 0; i < static_cast<int>(gDialogColors.size()); ++i)
        SetColor(i, gDialogColors[static_cast<size_t>(i)]);
}

Dialog::~Dialog() {
    delete mYesButton;
    delete mNoButton;
    delete mHeaderFont;
    delete mLinesFont;
}

void Dialog::SetButtonFont(Font& font) {
    if (mYesButton != nullptr)
        mYesButton->SetFont(font);
    if (mNoButton != nullptr)
        mNoButton->SetFont(font);
}

void Dialog::SetHeaderFont(Font& font) { ReplaceFont(mHeaderFont, font); }

void Dialog::SetLinesFont(Font& font) { ReplaceFont(mLinesFont, font); }

// The buttons number their colours differently: dialog index 3 becomes label colour 0 and index 4
// becomes hovered label colour 1. The other indexes stay with the dialog.
void Dialog::SetColor(int index, const Color& color) {
    Widget::SetColor(index, color);
    for (DialogButton* button : {mYesButton, mNoButton}) {
        if (button == nullptr)
            continue;
        if (index == COLOR_BUTTON_TEXT)
            button->SetColor(ButtonWidget::COLOR_LABEL, color);
        else if (index == COLOR_BUTTON_TEXT_HILITE)
            button->SetColor(ButtonWidget::COLOR_LABEL_HILITE, color);
    }
}

void Dialog::MakeDefaultFonts() {
    KavoAppBase* app = GetApp();
    if (mHeaderFont == nullptr)
        mHeaderFont = new SysFont(app, "Arial Unicode MS", 14, 0);
    if (mLinesFont == nullptr)
        mLinesFont = new SysFont(app, "Arial Unicode MS", 12, 0);
}

int Dialog::InnerWidth() const {
    return mWidth - mContentInsets.mLeft - mContentInsets.mRight - mBackgroundInsets.mLeft - mBackgroundInsets.mRight;
}

Color Dialog::FrameColor(int index) { return GetColorOr(index, gDialogColors[static_cast<size_t>(index)]); }

// The base call comes first because the button positions are worked out from the stored mX, mY,
// mWidth and mHeight. Buttons are placed in the manager's coordinates, hence mX and mY are added.
void Dialog::Resize(int x, int y, int width, int height) {
    Widget::Resize(x, y, width, height);
    const int buttonY = mY + mHeight - mContentInsets.mBottom - mBackgroundInsets.mBottom - mButtonHeight;
    const int left = mX + mContentInsets.mLeft + mBackgroundInsets.mLeft;
    if (mYesButton != nullptr && mNoButton != nullptr) {
        // With width 300, content insets of 24, background insets and side padding of 0 and
        // spacing 8, the inner width is 252 and each button gets (252 - 8) / 2 = 122; the second
        // starts 130 after the first.
        const int buttonWidth = (InnerWidth() - 2 * mButtonSidePadding - mButtonHorzSpacing) / 2;
        mYesButton->Resize(left + mButtonSidePadding, buttonY, buttonWidth, mButtonHeight);
        mNoButton->Resize(left + mButtonSidePadding + buttonWidth + mButtonHorzSpacing, buttonY, buttonWidth,
                          mButtonHeight);
    } else if (mYesButton != nullptr) {
        mYesButton->Resize(left, buttonY, InnerWidth(), mButtonHeight);
    }
}

int Dialog::PreferredHeight(int width) {
    MakeDefaultFonts();
    int height = mContentInsets.mTop + mContentInsets.mBottom + mBackgroundInsets.mTop + mBackgroundInsets.mBottom;
    bool somethingBefore = false;
    if (!mDialogHeader.empty()) {
        height += mHeaderFont->GetHeight() - mHeaderFont->GetAscentPadding();
        somethingBefore = true;
    }
    if (!mDialogLines.empty()) {
        if (somethingBefore)
            height += mSpaceAfterHeader;
        Graphics g;
        g.SetFont(mLinesFont);
        // Uses the width asked about, not mWidth, as the dialog may not have that size yet. The 4
        // matches the 2 pixels Draw leaves on each side of the lines.
        const int wrapWidth = width - mContentInsets.mLeft - mContentInsets.mRight - mBackgroundInsets.mLeft -
                              mBackgroundInsets.mRight - 4;
        height += GetWordWrappedHeight(g, wrapWidth, mDialogLines, mLinesFont->GetLineSpacing() + mLineSpacingOffset);
        somethingBefore = true;
    }
    if (!mDialogFooter.empty() && mButtonMode != DIALOG_BUTTONS_FOOTER) {
        if (somethingBefore)
            height += 8;
        height += mHeaderFont->GetLineSpacing();
        somethingBefore = true;
    }
    if (mYesButton != nullptr) {
        if (somethingBefore)
            height += 8;
        height += mButtonHeight + 8;
    }
    return height;
}

void Dialog::Draw(Graphics& g) {
    MakeDefaultFonts();
    if (mComponentImage != nullptr) {
        g.DrawImageBox(Rect(mBackgroundInsets.mLeft, mBackgroundInsets.mTop,
                            mWidth - mBackgroundInsets.mLeft - mBackgroundInsets.mRight,
                            mHeight - mBackgroundInsets.mTop - mBackgroundInsets.mBottom),
                       mComponentImage);
    } else {
        g.SetColor(FrameColor(COLOR_OUTLINE));
        g.DrawRect(12, 12, mWidth - 25, mHeight - 25);
        g.SetColor(FrameColor(COLOR_BKG));
        g.FillRect(13, 13, mWidth - 26, mHeight - 26);
        g.SetColor(Color(0, 0, 0, 128));
        // The half-transparent shadow strips meet without overlapping, which would darken the
        // corner: at height 200 the right strip covers rows 24 to 187 and the bottom one starts at
        // 188.
        g.FillRect(mWidth - 12, 24, 12, mHeight - 36);
        g.FillRect(24, mHeight - 12, mWidth - 24, 12);
    }
    int y = mContentInsets.mTop + mBackgroundInsets.mTop;
    if (!mDialogHeader.empty()) {
        // Moves y down to the text line first; the step after drawing adds the rest, so together
        // they make the header height counted in PreferredHeight plus mSpaceAfterHeader.
        y += mHeaderFont->GetAscent() - mHeaderFont->GetAscentPadding();
        g.SetFont(mHeaderFont);
        g.SetColor(GetColor(COLOR_HEADER));
        WriteCenteredLine(g, y, mDialogHeader);
        y += mHeaderFont->GetHeight() - mHeaderFont->GetAscent() + mSpaceAfterHeader;
    }
    g.SetFont(mLinesFont);
    g.SetColor(GetColor(COLOR_LINES));
    y += WriteWordWrapped(g, Rect(mBackgroundInsets.mLeft + mContentInsets.mLeft + 2, y, InnerWidth() - 4, 0),
                          mDialogLines, mLinesFont->GetLineSpacing() + mLineSpacingOffset, mTextAlign);
    // In footer mode this text is already the button's label.
    if (!mDialogFooter.empty() && mButtonMode != DIALOG_BUTTONS_FOOTER) {
        y += 8 + mHeaderFont->GetLineSpacing();
        g.SetFont(mHeaderFont);
        g.SetColor(GetColor(COLOR_FOOTER));
        WriteCenteredLine(g, y, mDialogFooter);
    }
}

void Dialog::MouseDownButton(int x, int y, int button, int count) {
    (void)button;
    if (count != 1)
        return;
    mDragging = true;
    mDragMouseX = x;
    mDragMouseY = y;
    SetAppCursor(CURSOR_DRAGGING);
}

void Dialog::MouseDrag(int x, int y) {
    if (!mDragging || mWidgetManager == nullptr)
        return;
    // For an area 800 wide and a dialog 300 wide, origin -20 becomes -8 and origin 520 becomes
    // 508, since 520 + 300 passes 808.
    const auto clampOrigin = [](int origin, int size, int areaSize) {
        if (origin < -DRAG_MARGIN)
            return -DRAG_MARGIN;
        if (origin + size > areaSize + DRAG_MARGIN)
            return areaSize - size + DRAG_MARGIN;
        return origin;
    };
    const int newX = clampOrigin(mX + x - mDragMouseX, mWidth, mWidgetManager->mWidth);
    const int newY = clampOrigin(mY + y - mDragMouseY, mHeight, mWidgetManager->mHeight);
    // Recomputes the grip under the mouse: unchanged while the dialog follows freely, shifted when
    // clampOrigin held it back. It must happen before Move changes mX and mY. The inner max keeps
    // the upper bound from falling below the lower one, which std::clamp does not permit.
    mDragMouseX = std::clamp(mX + x - newX, DRAG_MARGIN, std::max(DRAG_MARGIN, mWidth - DRAG_MARGIN - 1));
    mDragMouseY = std::clamp(mY + y - newY, DRAG_MARGIN, std::max(DRAG_MARGIN, mHeight - DRAG_MARGIN - 1));
    Move(newX, newY);
}

void Dialog::MouseUpButton(int x, int y, int button, int count) {
    (void)x;
    (void)y;
    (void)button;
    (void)count;
    if (!mDragging)
        return;
    mDragging = false;
    SetAppCursor(CURSOR_ARROW);
}

void Dialog::AddedToManager(WidgetManager* manager) {
    Widget::AddedToManager(manager);
    if (mYesButton != nullptr)
        manager->AddWidget(mYesButton);
    if (mNoButton != nullptr)
        manager->AddWidget(mNoButton);
}

void Dialog::RemovedFromManager(WidgetManager* manager) {
    Widget::RemovedFromManager(manager);
    if (mYesButton != nullptr)
        manager->RemoveWidget(mYesButton);
    if (mNoButton != nullptr)
        manager->RemoveWidget(mNoButton);
}

// When the dialog moves in the stacking order the buttons are put in front of it again, or it
// would cover them.
void Dialog::ZOrderChanged() {
    if (mWidgetManager == nullptr)
        return;
    if (mYesButton != nullptr)
        mWidgetManager->PutInfront(mYesButton, this);
    if (mNoButton != nullptr)
        mWidgetManager->PutInfront(mNoButton, this);
}

void Dialog::ButtonPress(int id) {
    if ((id == ID_YES || id == ID_NO) && mDialogListener != nullptr)
        mDialogListener->DialogButtonPress(mId, id);
}

void Dialog::ButtonDepress(int id) {
    if (id != ID_YES && id != ID_NO)
        return;
    // Stored before the listener is told, so the listener can already read the answer from the
    // dialog.
    mResult = id;
    if (mDialogListener != nullptr)
        mDialogListener->DialogButtonDepress(mId, id);
}

// mResult is not reset here, so a dialog answered earlier returns that answer without running a
// step. A false return from RunLoopStep also ends the loop, in which case the result can still be
// UNANSWERED.
int Dialog::RunUntilAnswered(bool kill) {
    KavoAppBase* app = GetApp();
    if (app == nullptr)
        return mResult;
    bool updated = false;
    while (mWidgetManager != nullptr && mResult == UNANSWERED && app->RunLoopStep(updated)) {}
    if (kill)
        app->KillDialog(mId);
    return mResult;
}

} // namespace Kavo
