#pragma once

#include <array>
#include <climits>
#include <string>

#include "kavo/graphics/color.h"
#include "kavo/widgets/button_listener.h"
#include "kavo/widgets/insets.h"
#include "kavo/widgets/widget.h"

namespace Kavo {

class DialogButton;
class DialogListener;
class Font;
class Image;

// Button modes of a dialog.
enum {
    DIALOG_BUTTONS_NONE = 0,
    DIALOG_BUTTONS_YES_NO = 1,
    DIALOG_BUTTONS_OK_CANCEL = 2,
    DIALOG_BUTTONS_FOOTER = 3,
};

// The labels of the dialog buttons; applications may replace them.
extern std::wstring DIALOG_YES_STRING;
extern std::wstring DIALOG_NO_STRING;
extern std::wstring DIALOG_OK_STRING;
extern std::wstring DIALOG_CANCEL_STRING;

// The colours every new dialog copies (index: 0 header, 1 lines, 2 footer, 3 button text, 4 button
// text hovered, 5 built-in frame fill, 6 built-in frame outline).
extern std::array<Color, 7> gDialogColors;

// A framework message window: a header, word-wrapped lines, a footer and up to two buttons, which
// are top-level widgets of the manager kept in front of the dialog. Dragged by a press anywhere.
class Dialog : public Widget, public ButtonListener {
public:
    enum {
        COLOR_HEADER = 0,
        COLOR_LINES = 1,
        COLOR_FOOTER = 2,
        COLOR_BUTTON_TEXT = 3,
        COLOR_BUTTON_TEXT_HILITE = 4,
        COLOR_BKG = 5,
        COLOR_OUTLINE = 6,
    };
    enum {
        ID_YES = 1000,
        ID_NO = 1001,
        ID_OK = 1000,
        ID_CANCEL = 1001,
        ID_FOOTER = 1000
    };
    static constexpr int UNANSWERED = INT_MAX;

    Dialog(Image* componentImage, Image* buttonComponentImage, int id, bool modal, const std::wstring& header,
           const std::wstring& lines, const std::wstring& footer, int buttonMode);
    ~Dialog() override;

    virtual void SetButtonFont(Font& font);
    virtual void SetHeaderFont(Font& font);
    virtual void SetLinesFont(Font& font);
    virtual int PreferredHeight(int width);
    virtual bool IsModal() { return mIsModal; }
    // Runs loop steps until the dialog is answered or leaves the manager; the answer (the id of the
    // button released, or UNANSWERED). With `kill`, the application removes the dialog afterwards.
    virtual int RunUntilAnswered(bool kill);

    void SetColor(int index, const Color& color) override;
    void Resize(int x, int y, int width, int height) override;
    void Draw(Graphics& g) override;
    void MouseDownButton(int x, int y, int button, int count) override;
    void MouseDrag(int x, int y) override;
    void MouseUpButton(int x, int y, int button, int count) override;
    void AddedToManager(WidgetManager* manager) override;
    void RemovedFromManager(WidgetManager* manager) override;
    void ZOrderChanged() override;

    using ButtonListener::ButtonPress;
    void ButtonPress(int id) override;
    void ButtonDepress(int id) override;

    DialogListener* mDialogListener = nullptr;
    Image* mComponentImage;
    DialogButton* mYesButton = nullptr;
    DialogButton* mNoButton = nullptr;
    int mNumButtons = 0;
    std::wstring mDialogHeader;
    std::wstring mDialogFooter;
    std::wstring mDialogLines;
    int mButtonMode;
    Font* mHeaderFont = nullptr;
    Font* mLinesFont = nullptr;
    int mTextAlign = 0;
    int mLineSpacingOffset = 0;
    int mButtonHeight = 24;
    Insets mBackgroundInsets;
    Insets mContentInsets{24, 24, 24, 24};
    int mSpaceAfterHeader = 10;
    bool mDragging = false;
    int mDragMouseX = 0;
    int mDragMouseY = 0;
    int mId;
    bool mIsModal;
    int mResult = UNANSWERED;
    int mButtonHorzSpacing = 8;
    int mButtonSidePadding = 0;

private:
    void MakeDefaultFonts();
    // The width inside the content and background insets.
    int InnerWidth() const;
    // A frame colour of the dialog, else of the shared table.
    Color FrameColor(int index);
};

} // namespace Kavo
