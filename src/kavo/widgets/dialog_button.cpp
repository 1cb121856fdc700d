/*
 * Draws a dialog's button by layering background, hover fade and label. With a component image
 * Draw picks the state's rectangle from one sheet, or uses the whole image when the normal
 * rectangle has no width; without an image ButtonWidget::Draw does the work. The pressed offset is
 * a translation of g, which has to be undone before returning.
 */
#include "kavo/widgets/dialog_button.h"

#include "kavo/graphics/font.h"
#include "kavo/graphics/graphics.h"

namespace Kavo {

DialogButton::DialogButton(Image* componentImage, int id, ButtonListener* listener)
    : ButtonWidget(id, listener), mComponentImage(componentImage) {
    static const RGB colors[] = {{255, 255, 255}, {255, 255, 255}, {0, 0, 0},
                                 {255, 255, 255}, {132, 132, 132}, {212, 212, 212}};
    SetColorsRGB(colors, 6);
    mDoFinger = true;
}

void DialogButton::Draw(Graphics& g) {
    if (mBtnNoDraw)
        return;
    if (mComponentImage == nullptr) {
        ButtonWidget::Draw(g);
        return;
    }
    MakeLabelFont(12, 1);
    const bool pressed = IsPressed();
    const Rect box(0, 0, mWidth, mHeight);
    if (mNormalRect.mWidth != 0) {
        if (mDisabled && mDisabledRect.mWidth > 0 && mDisabledRect.mHeight > 0) {
            g.DrawImageBoxPart(mDisabledRect, box, mComponentImage);
        } else if (pressed) {
            g.DrawImageBoxPart(mDownRect, box, mComponentImage);
        } else if (mOverAlpha > 0) {
            // During a fade the normal picture lies under the over picture, whose alpha follows
            // mOverAlpha: 0.5 gives 127. At 1 the over picture is drawn alone.
            if (mOverAlpha < 1)
                g.DrawImageBoxPart(mNormalRect, box, mComponentImage);
            const bool colorize = g.GetColorizeImages();
            g.SetColorizeImages(true);
            g.SetColor(Color(255, 255, 255, static_cast<int>(mOverAlpha * 255)));
            g.DrawImageBoxPart(mOverRect, box, mComponentImage);
            g.SetColorizeImages(colorize);
        } else {
            g.DrawImageBoxPart(mIsOver ? mOverRect : mNormalRect, box, mComponentImage);
        }
        // With state rectangles a press shifts just the label; in the single-image branch below
        // the box moves too.
        if (pressed)
            g.Translate(mTranslateX, mTranslateY);
    } else {
        if (pressed)
            g.Translate(mTranslateX, mTranslateY);
        g.DrawImageBox(box, mComponentImage);
    }
    if (mFont != nullptr) {
        g.SetFont(mFont);
        g.SetColor(GetColor(mIsOver ? COLOR_LABEL_HILITE : COLOR_LABEL));
        const int ascent = mFont->GetAscent();
        const int x = (mWidth - mFont->StringWidth(mLabel)) / 2;
        // Ascent 12, padding 2 and height 24 give (12 + 24 - 2 - 2 - 1) / 2 = 15.
        const int y = (ascent + mHeight - mFont->GetAscentPadding() - ascent / 6 - 1) / 2;
        g.DrawString(mLabel, x + mTextOffsetX, y + mTextOffsetY);
    }
    if (pressed)
        g.Translate(-mTranslateX, -mTranslateY);
}

} // namespace Kavo
