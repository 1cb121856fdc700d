#pragma once

#include <string>
#include <vector>

#include "kavo/graphics/color.h"
#include "kavo/graphics/draw_types.h"
#include "kavo/graphics/rect.h"
#include "kavo/widgets/insets.h"
#include "kavo/widgets/widget_container.h"

namespace Kavo {

class Graphics;
class Image;
class KavoAppBase;

// A container that can be seen and used: visibility, enabling, focus, hover and press state, a colour
// table, hit-area insets, tab neighbours, text drawing and the empty input and drawing hooks that
// concrete widgets override. Events carry widget-relative coordinates, except the release that the
// manager delivers (relative to the widget's position in its parent).
class Widget : public WidgetContainer {
public:
    // Colour channels of the tables given to SetColorsRGBA and SetColorsRGB.
    using RGBA = int[4];
    using RGB = int[3];

    Widget() = default;
    // A widget still in a tree leaves it first, so that neither its parent nor the manager names it
    // afterwards.
    ~Widget() override;

    virtual void ZOrderChanged() {}
    virtual void SetVisible(bool visible);
    virtual void SetColorsRGBA(const RGBA* colors, int count);
    virtual void SetColorsRGB(const RGB* colors, int count);
    // Grows the table with opaque black up to the index.
    virtual void SetColor(int index, const Color& color);
    virtual Color GetColorOr(int index, const Color& defaultColor);
    // Opaque black past the end of the table.
    virtual const Color& GetColor(int index);
    virtual void SetDisabled(bool disabled);
    // The hand cursor (true) or the arrow, while attached.
    virtual void ShowFinger(bool on);
    virtual void ResizeRect(const Rect& rect);
    virtual void Resize(int x, int y, int width, int height);
    virtual void Move(int x, int y);
    virtual bool WantsFocus();
    virtual void DrawOverlayPriority(Graphics& g, int priority);
    virtual void DrawOverlay(Graphics& g) { (void)g; }
    virtual void GotFocus();
    virtual void LostFocus();
    virtual void KeyChar(wchar_t character) { (void)character; }
    // Tab moves the focus to the tab neighbour (the previous one while Shift is held).
    virtual void KeyDown(int keyCode);
    virtual void KeyUp(int keyCode) { (void)keyCode; }
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    virtual void MouseMove(int x, int y) {
        (void)x;
        (void)y;
    }
    // button: 0 left, 1 right, 2 middle; count: 1 click, 2 double click.
    virtual void MouseDownButton(int x, int y, int button, int count) {
        (void)x;
        (void)y;
        (void)button;
        (void)count;
    }
    // clickCount: 1 left, 2 left double, -1 right, -2 right double, 3 middle.
    virtual void MouseDown(int x, int y, int clickCount);
    virtual void MouseUpButton(int x, int y, int button, int count) {
        (void)x;
        (void)y;
        (void)button;
        (void)count;
    }
    virtual void MouseUp(int x, int y, int clickCount);
    virtual void MouseUpXY(int x, int y) {
        (void)x;
        (void)y;
    }
    virtual void MouseDrag(int x, int y) {
        (void)x;
        (void)y;
    }
    virtual void MouseWheel(int delta) { (void)delta; }
    // Widget coordinates; overriders make parts of the rectangle transparent to the mouse.
    virtual bool AcceptsPoint(int x, int y) {
        (void)x;
        (void)y;
        return true;
    }
    // Draws the line centred in the widget's width, in `color` over `shadowColor` shifted by `offset`;
    // the rectangle covered.
    virtual Rect WriteCenteredLineColors(Graphics& g, int y, const std::wstring& line, const Color& color,
                                         const Color& shadowColor, const Point& offset);
    virtual Rect WriteCenteredLine(Graphics& g, int y, const std::wstring& line);
    // Graphics::WriteString with colour escapes on; the width written.
    virtual int WriteString(Graphics& g, const std::wstring& text, int x, int y, int width = -1, int justification = 0,
                            bool draw = true, int offset = 0, int length = -1);
    // Graphics::WriteWordWrapped with colour escapes on; the height used.
    virtual int WriteWordWrapped(Graphics& g, const Rect& rect, const std::wstring& text, int lineSpacing,
                                 int justification);
    virtual int GetWordWrappedHeight(Graphics& g, int width, const std::wstring& text, int lineSpacing);
    // Decimal digits of 0 to 999999999.
    virtual int GetNumDigits(int number);
    // Draws 0 to 999999999 from a strip of the ten digits 0-9 side by side; the number of digits.
    virtual int WriteNumberFromStrip(Graphics& g, int number, int x, int y, Image* numberStrip, int spacing);
    // Parent coordinates.
    virtual bool Contains(int x, int y);
    virtual Rect GetInsetRect();

    // The application of the widget's manager, else the process's one (none before it exists).
    KavoAppBase* GetApp() const;
    // Asks the manager's application for the cursor (0 arrow, 1 hand, 2 drag, 3 text beam); nothing
    // while detached.
    void SetAppCursor(int cursorNumber);

    // Takes the subtree out of its manager: drops every reference the manager holds to it and marks
    // what it covered. Nothing when detached.
    void RemovedFromManagerHelper();

    bool mVisible = true;
    bool mMouseVisible = true;
    bool mDisabled = false;
    bool mHasFocus = false;
    bool mIsDown = false;
    bool mIsOver = false;
    bool mHasTransparencies = false;
    std::vector<Color> mColors;
    Insets mInsets;
    bool mDoFinger = false;
    bool mWantsFocus = false;
    Widget* mTabPrev = nullptr;
    Widget* mTabNext = nullptr;
};

} // namespace Kavo
