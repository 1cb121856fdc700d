#pragma once

#include "kavo/widgets/button_widget.h"

namespace Kavo {

// A dialog's button: drawn as a nine-part box of its component image (which may hold every state as
// rectangles of one sheet), or as a plain button without one. Shows the hand cursor.
class DialogButton : public ButtonWidget {
public:
    DialogButton(Image* componentImage, int id, ButtonListener* listener);

    void Draw(Graphics& g) override;

    Image* mComponentImage;
    int mTranslateX = 1;
    int mTranslateY = 1;
    int mTextOffsetX = 0;
    int mTextOffsetY = 0;
};

} // namespace Kavo
