#pragma once

#include "kavo/widgets/button_widget.h"

namespace Kavo {

// A scroll bar's arrow button: a bevel and an arrow. Arrow type 0 follows the id (0 up or left,
// 1 down or right); 1 up, 2 down, 3 left, 4 right choose the axis, the direction following the id.
class ScrollbuttonWidget : public ButtonWidget {
public:
    ScrollbuttonWidget(int id, ButtonListener* listener, int type);

    void Draw(Graphics& g) override;

    bool mHorizontal = false;
    int mType;
};

} // namespace Kavo
