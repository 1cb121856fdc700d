/*
 * Paints a scroll bar's arrow button from plain rectangles, reading the pressed and disabled state
 * at each draw. Unpressed it has light and dark edges; pressed it has a plain frame and its arrow
 * moves one pixel right and down.
 */
#include "kavo/widgets/scrollbutton_widget.h"

#include "kavo/graphics/graphics.h"

namespace Kavo {

ScrollbuttonWidget::ScrollbuttonWidget(int id, ButtonListener* listener, int type)
    : ButtonWidget(id, listener), mType(type) {}

void ScrollbuttonWidget::Draw(Graphics& g) {
    const Color face(212, 212, 212);
    const Color medium(132, 132, 132);
    g.SetColor(face);
    g.FillRect(0, 0, mWidth, mHeight);
    int shift = 0;
    if (IsPressed()) {
        g.SetColor(medium);
        g.DrawRect(0, 0, mWidth - 1, mHeight - 1);
        shift = 1;
    } else {
        g.SetColor(Color(255, 255, 255));
        g.FillRect(1, 1, mWidth - 2, 1);
        g.FillRect(1, 1, 1, mHeight - 2);
        g.SetColor(Color(0, 0, 0));
        g.FillRect(0, mHeight - 1, mWidth, 1);
        g.FillRect(mWidth - 1, 0, 1, mHeight);
        g.SetColor(medium);
        g.FillRect(1, mHeight - 2, mWidth - 2, 1);
        g.FillRect(mWidth - 2, 1, 1, mHeight - 2);
    }
    g.SetColor(mDisabled ? medium : Color(0, 0, 0));
    const bool horizontalArrow = mHorizontal || mType == 3 || mType == 4;
    // Four lines of 1, 3, 5 and 7 pixels form the arrow, with i = 0 as the tip. On a button 16
    // high they fill rows 6 to 9: an up arrow has its tip in row 6, a down arrow, through 3 - i,
    // in row 9.
    for (int i = 0; i < 4; ++i) {
        if (horizontalArrow) {
            const bool left = mId == 0 || mType == 3;
            const int x = (mWidth - 4) / 2 + (left ? i : 3 - i) + shift;
            g.FillRect(x, mHeight / 2 - i + shift - 1, 1, 2 * i + 1);
        } else {
            const bool up = mId == 0 || mType == 1;
            const int y = (mHeight - 4) / 2 + (up ? i : 3 - i) + shift;
            g.FillRect(mWidth / 2 - i + shift - 1, y, 2 * i + 1, 1);
        }
    }
}

} // namespace Kavo
