/*
 * Draws a button from pictures or, without them, as a bevelled box, and passes mouse events to its
 * listener. The mIsDown and mIsOver flags decide the look, and mOverAlpha holds how far the hover
 * picture has faded in. MouseEnter and MouseLeave set where a fade starts, Update moves it one
 * step per call, and Draw shows the current value. Handlers mark the button dirty when its look
 * may have changed.
 */
#include "kavo/widgets/button_widget.h"

#include <algorithm>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/font.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/image.h"
#include "kavo/graphics/sys_font.h"
#include "kavo/widgets/button_listener.h"
#include "kavo/widgets/widget_manager.h"

namespace Kavo {

ButtonWidget::ButtonWidget(int id, ButtonListener* listener) : mId(id), mButtonListener(listener) {
    static const RGB colors[] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {132, 132, 132}, {212, 212, 212}};
    SetColorsRGB(colors, 6);
    mHasAlpha = true;
}

// The button owns its font, whether it came from SetFont or MakeLabelFont.
ButtonWidget::~ButtonWidget() { delete mFont; }

// Keeps a duplicate, so the caller's font stays the caller's. A font set here also stops
// MakeLabelFont from making its default one.
void ButtonWidget::SetFont(Font& font) {
    delete mFont;
    mFont = font.Duplicate();
}

// Dragging off a held button shows it raised again, and dragging back shows it pressed.
bool ButtonWidget::IsPressed() { return mIsDown && mIsOver && !mDisabled; }

// A state has a picture either as an image of its own or as a part of mButtonImage, marked by a
// rectangle of non-zero width.
bool ButtonWidget::HasStateImage(Image* image, const Rect& rect) const { return image != nullptr || rect.mWidth != 0; }

// The rectangle wins over the image: it selects a part of mButtonImage, and `image` may then be
// null.
void ButtonWidget::DrawStateImage(Graphics& g, Image* image, const Rect& rect, int x, int y) {
    if (rect.mWidth != 0)
        g.DrawImagePart(mButtonImage, x, y, rect);
    else
        g.DrawImage(image, x, y);
}

// Makes the font at the first draw that has a label. An empty label makes none, so a label set
// later still gets its font.
void ButtonWidget::MakeLabelFont(int pointSize, int charSet) {
    if (mFont != nullptr || mLabel.empty())
        return;
    mFont = new SysFont(GetApp(), "Arial Unicode MS", pointSize, charSet);
}

void ButtonWidget::Draw(Graphics& g) {
    if (mBtnNoDraw)
        return;
    MakeLabelFont(10, 0);
    // The comparison works as an exclusive or: an inverted button looks pressed while it is up and
    // raised while it is held.
    const bool pressed = IsPressed() != mInverted;
    int labelX = 0;
    int labelY = 0;
    if (mFont != nullptr) {
        // Justify 0 centres the label, 1 sets it to the right, and other values leave it at the
        // left edge. A 40-pixel label on a 100-pixel button starts at 30, 60 or 0.
        const int labelWidth = mFont->StringWidth(mLabel);
        if (mLabelJustify == 0)
            labelX = (mWidth - labelWidth) / 2;
        else if (mLabelJustify == 1)
            labelX = mWidth - labelWidth;
        const int ascent = mFont->GetAscent();
        // A height of 30 with an ascent of 12 gives (30 + 12 - 2 - 1) / 2 = 19.
        labelY = (mHeight + ascent - ascent / 6 - 1) / 2;
        g.SetFont(mFont);
    }
    // Only these two images choose the picture style; a button with just a hover or disabled image
    // is drawn as a bevel.
    if (mButtonImage != nullptr || mDownImage != nullptr)
        DrawPictures(g, pressed, labelX, labelY);
    else
        DrawBevel(g, pressed, labelX, labelY);
}

void ButtonWidget::DrawPictures(Graphics& g, bool pressed, int labelX, int labelY) {
    // Without a down picture, the hover or normal one is drawn one pixel down and right to look
    // pushed in. The label shifts by the same pixel in every case.
    if (pressed) {
        if (HasDownImage())
            DrawStateImage(g, mDownImage, mDownRect, 0, 0);
        else if (HasOverImage())
            DrawStateImage(g, mOverImage, mOverRect, 1, 1);
        else if (HasNormalImage())
            DrawStateImage(g, mButtonImage, mNormalRect, 1, 1);
        labelX += 1;
        labelY += 1;
        g.SetColor(GetColor(COLOR_LABEL_HILITE));
    } else {
        // The order sets the priority: disabled picture, running or finished fade, plain hover,
        // normal picture.
        if (mDisabled && HasDisabledImage()) {
            DrawStateImage(g, mDisabledImage, mDisabledRect, 0, 0);
        } else if (mOverAlpha > 0 && HasOverImage()) {
            // The normal picture is needed beneath only while the hover picture is partly
            // transparent.
            if (HasNormalImage() && mOverAlpha < 1)
                DrawStateImage(g, mButtonImage, mNormalRect, 0, 0);
            const bool colorize = g.GetColorizeImages();
            g.SetColorizeImages(true);
            // The fade is drawn through the colour's alpha: mOverAlpha 0.5 gives 127. Colorizing
            // must be on for this, and the earlier setting is put back afterwards.
            g.SetColor(Color(255, 255, 255, static_cast<int>(mOverAlpha * 255)));
            DrawStateImage(g, mOverImage, mOverRect, 0, 0);
            g.SetColorizeImages(colorize);
        } else if ((mIsOver || mIsDown) && HasOverImage()) {
            DrawStateImage(g, mOverImage, mOverRect, 0, 0);
        } else if (HasNormalImage()) {
            DrawStateImage(g, mButtonImage, mNormalRect, 0, 0);
        }
        // Set after the pictures, because the fade above changes the current colour.
        g.SetColor(GetColor(mIsOver ? COLOR_LABEL_HILITE : COLOR_LABEL));
    }
    if (mFont != nullptr)
        g.DrawString(mLabel, labelX, labelY);
}

void ButtonWidget::DrawBevel(Graphics& g, bool pressed, int labelX, int labelY) {
    if (!mFrameNoDraw) {
        g.SetColor(GetColor(COLOR_BKG));
        g.FillRect(0, 0, mWidth, mHeight);
        // Swapping the light and dark edges is what makes the box look sunken.
        const int topLeft = pressed ? COLOR_DARK_OUTLINE : COLOR_LIGHT_OUTLINE;
        const int bottomRight = pressed ? COLOR_LIGHT_OUTLINE : COLOR_DARK_OUTLINE;
        g.SetColor(GetColor(topLeft));
        // The top and left lines stop one pixel short, leaving the far corners to the bottom and
        // right lines.
        g.FillRect(0, 0, mWidth - 1, 1);
        g.FillRect(0, 0, 1, mHeight - 1);
        g.SetColor(GetColor(bottomRight));
        g.FillRect(0, mHeight - 1, mWidth, 1);
        g.FillRect(mWidth - 1, 0, 1, mHeight);
        g.SetColor(GetColor(COLOR_MEDIUM_OUTLINE));
        // The medium line lies just inside the dark edge: top and left when pressed, bottom and
        // right when raised.
        if (pressed) {
            g.FillRect(1, 1, mWidth - 3, 1);
            g.FillRect(1, 1, 1, mHeight - 3);
        } else {
            g.FillRect(1, mHeight - 2, mWidth - 2, 1);
            g.FillRect(mWidth - 2, 1, 1, mHeight - 2);
        }
    }
    if (mFont == nullptr)
        return;
    g.SetColor(GetColor(mIsOver ? COLOR_LABEL_HILITE : COLOR_LABEL));
    const int shift = pressed ? 1 : 0;
    g.DrawString(mLabel, labelX + shift, labelY + shift);
}

void ButtonWidget::SetDisabled(bool disabled) {
    Widget::SetDisabled(disabled);
    if (HasDisabledImage())
        MarkDirty();
}

bool ButtonWidget::HoverChangesLook() {
    // A held button changes between pressed and raised as the mouse crosses its edge, even without
    // a hover picture.
    if (mIsDown || HasOverImage())
        return true;
    return !(GetColor(COLOR_LABEL) == GetColor(COLOR_LABEL_HILITE));
}

// A button without a listener takes its input silently.
void ButtonWidget::MouseEnter() {
    // With no fade-in, what is left of an earlier fade-out is dropped, so the hover picture
    // appears whole instead of stuck half transparent.
    if (mOverAlphaFadeInSpeed == 0 && mOverAlpha > 0)
        mOverAlpha = 0;
    if (HoverChangesLook())
        MarkDirty();
    if (mButtonListener != nullptr)
        mButtonListener->ButtonMouseEnter(mId);
}

void ButtonWidget::MouseLeave() {
    // With no fade-out the hover picture goes at once. With one, a hover that had no fade-in
    // stands at 0 and must start from 1 to have something to fade.
    if (mOverAlphaSpeed == 0 && mOverAlpha > 0)
        mOverAlpha = 0;
    else if (mOverAlphaSpeed > 0 && mOverAlpha == 0)
        mOverAlpha = 1;
    if (HoverChangesLook())
        MarkDirty();
    if (mButtonListener != nullptr)
        mButtonListener->ButtonMouseLeave(mId);
}

void ButtonWidget::MouseMove(int x, int y) {
    if (mButtonListener != nullptr)
        mButtonListener->ButtonMouseMove(mId, x, y);
}

void ButtonWidget::MouseDownButton(int x, int y, int button, int count) {
    (void)x;
    (void)y;
    (void)button;
    // The call with the click count reaches listeners that override just the one-argument form,
    // since its default forwards to that.
    if (mButtonListener != nullptr)
        mButtonListener->ButtonPress(mId, count);
    MarkDirty();
}

void ButtonWidget::MouseUpButton(int x, int y, int button, int count) {
    (void)x;
    (void)y;
    (void)button;
    (void)count;
    // A button without a widget manager counts as having focus.
    const bool appHasFocus = mWidgetManager == nullptr || mWidgetManager->mHasFocus;
    if (mIsOver && appHasFocus && mButtonListener != nullptr)
        mButtonListener->ButtonDepress(mId);
    MarkDirty();
}

void ButtonWidget::Update() {
    Widget::Update();
    if (mIsDown && mIsOver && mButtonListener != nullptr)
        mButtonListener->ButtonDownTick(mId);
    // Fades out once the button is neither held nor hovered; holding it with the mouse outside
    // keeps the fade where it is. At speed 0.25 a full hover picture is gone after four updates,
    // and the clamp at 0 absorbs an uneven last step.
    if (!mIsDown && !mIsOver && mOverAlpha > 0) {
        if (mOverAlphaSpeed > 0)
            mOverAlpha = std::max(0.0, mOverAlpha - mOverAlphaSpeed);
        else
            mOverAlpha = 0;
        MarkDirty();
    } else if (mIsOver && mOverAlphaFadeInSpeed > 0 && mOverAlpha < 1) {
        // The clamp at 1 ends the fade-in, after which the button is no longer marked dirty on
        // each update.
        mOverAlpha = std::min(1.0, mOverAlpha + mOverAlphaFadeInSpeed);
        MarkDirty();
    }
}

} // namespace Kavo
