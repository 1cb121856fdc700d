#pragma once

#include <string>

#include "kavo/graphics/rect.h"
#include "kavo/widgets/widget.h"

namespace Kavo {

class ButtonListener;
class Font;
class Graphics;
class Image;

// The framework's push button: a label, optional state pictures (whole images or parts of one
// sheet) and hover fades; reports presses, clicks, held ticks and hover to its listener.
class ButtonWidget : public Widget {
public:
    // Colour table indexes.
    enum {
        COLOR_LABEL = 0,
        COLOR_LABEL_HILITE = 1,
        COLOR_DARK_OUTLINE = 2,
        COLOR_LIGHT_OUTLINE = 3,
        COLOR_MEDIUM_OUTLINE = 4,
        COLOR_BKG = 5,
    };

    ButtonWidget(int id, ButtonListener* listener);
    ~ButtonWidget() override;

    // The rectangle of the button image when it has a width, else the image whole.
    virtual void DrawStateImage(Graphics& g, Image* image, const Rect& rect, int x, int y);
    // Keeps a duplicate of the font.
    virtual void SetFont(Font& font);
    // Down, over and not disabled.
    virtual bool IsPressed();

    bool HasStateImage(Image* image, const Rect& rect) const;
    bool HasNormalImage() const { return HasStateImage(mButtonImage, mNormalRect); }
    bool HasOverImage() const { return HasStateImage(mOverImage, mOverRect); }
    bool HasDownImage() const { return HasStateImage(mDownImage, mDownRect); }
    bool HasDisabledImage() const { return HasStateImage(mDisabledImage, mDisabledRect); }

    void Draw(Graphics& g) override;
    void SetDisabled(bool disabled) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDownButton(int x, int y, int button, int count) override;
    void MouseUpButton(int x, int y, int button, int count) override;
    void Update() override;

    int mId;
    std::wstring mLabel;
    int mLabelJustify = 0;
    Font* mFont = nullptr;
    Image* mButtonImage = nullptr;
    Image* mOverImage = nullptr;
    Image* mDownImage = nullptr;
    Image* mDisabledImage = nullptr;
    Rect mNormalRect;
    Rect mOverRect;
    Rect mDownRect;
    Rect mDisabledRect;
    bool mInverted = false;
    bool mBtnNoDraw = false;
    bool mFrameNoDraw = false;
    ButtonListener* mButtonListener;
    double mOverAlpha = 0;
    double mOverAlphaSpeed = 0;
    double mOverAlphaFadeInSpeed = 0;

protected:
    // Makes the fallback system font when the button has a label but no font.
    void MakeLabelFont(int pointSize, int charSet);
    // Whether a hover change shows: a press, an over picture, or differing label colours.
    bool HoverChangesLook();

private:
    void DrawPictures(Graphics& g, bool pressed, int labelX, int labelY);
    void DrawBevel(Graphics& g, bool pressed, int labelX, int labelY);
};

} // namespace Kavo
