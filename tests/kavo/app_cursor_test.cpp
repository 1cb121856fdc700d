/*
 * Checks the built-in cursor pictures and the choice of the cursor that the platform shows.
 * SetCursor stores a number, and what appears depends on that number, on whether the mouse is in
 * the window, on an override cursor and on whether the window is hidden. The outcome is read back
 * through platform::shown_cursor(), so each check has to follow the call that changed it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "kavo/app/builtin_cursors.h"
#include "kavo/app/kavo_app_base.h"
#include "platform/cursor.h"
#include "platform/window_messages.h"

using namespace Kavo;
using platform::ShownCursor;
using platform::SystemCursor;

TEST(Cursors, BuiltInHandAndDraggingCursors) {
    const std::unique_ptr<platform::Cursor> hand = MakeHandCursor();
    EXPECT_EQ(hand->hot_x(), 11);
    EXPECT_EQ(hand->hot_y(), 4);
    EXPECT_EQ(hand->pixel(11, 4), 'B');
    EXPECT_EQ(hand->pixel(12, 5), 'W');
    EXPECT_EQ(hand->pixel(13, 5), 'B');
    EXPECT_EQ(hand->pixel(10, 4), '.');
    EXPECT_EQ(hand->pixel(0, 0), '.');
    // This pixel and the one below it fix the lower edge of the shape in column 20.
    EXPECT_EQ(hand->pixel(20, 25), 'B');
    EXPECT_EQ(hand->pixel(20, 26), '.');
    const std::unique_ptr<platform::Cursor> dragging = MakeDraggingCursor();
    EXPECT_EQ(dragging->hot_x(), 15);
    EXPECT_EQ(dragging->hot_y(), 10);
    EXPECT_EQ(dragging->pixel(15, 4), 'B');
    EXPECT_EQ(dragging->pixel(7, 15), 'B');
    EXPECT_EQ(dragging->pixel(8, 15), 'W');
    EXPECT_EQ(dragging->pixel(31, 31), '.');
}

// The hand and dragging cursors are made before the table, because cases 1 and 2 compare the shown
// pointer with the application's own objects. Numbers outside the known range, here 13 and -1,
// fall back to the arrow.
TEST(Cursors, NumbersChooseTheCursorOnceTheMouseIsInTheWindow) {
    KavoAppBase app;
    app.mHandCursor = MakeHandCursor();
    app.mDraggingCursor = MakeDraggingCursor();
    app.MakeWindow();
    app.SetCursor(3);
    // The mouse is not known to be over the window yet: the arrow.
    EXPECT_EQ(platform::shown_cursor().system, SystemCursor::Arrow);
    app.mMouseInWindow = true;
    struct Case {
        int number;
        ShownCursor::Kind kind;
        SystemCursor system;
        const platform::Cursor* custom;
    };
    const Case cases[] = {
        {0, ShownCursor::System, SystemCursor::Arrow, nullptr},
        {1, ShownCursor::Custom, SystemCursor::Arrow, app.mHandCursor.get()},
        {2, ShownCursor::Custom, SystemCursor::Arrow, app.mDraggingCursor.get()},
        {3, ShownCursor::System, SystemCursor::IBeam, nullptr},
        {4, ShownCursor::System, SystemCursor::No, nullptr},
        {5, ShownCursor::System, SystemCursor::SizeAll, nullptr},
        {6, ShownCursor::System, SystemCursor::SizeNESW, nullptr},
        {7, ShownCursor::System, SystemCursor::SizeNS, nullptr},
        {8, ShownCursor::System, SystemCursor::SizeNWSE, nullptr},
        {9, ShownCursor::System, SystemCursor::SizeWE, nullptr},
        {10, ShownCursor::System, SystemCursor::Wait, nullptr},
        {11, ShownCursor::Hidden, SystemCursor::Arrow, nullptr},
        {12, ShownCursor::Hidden, SystemCursor::Arrow, nullptr},
        {13, ShownCursor::System, SystemCursor::Arrow, nullptr},
        {-1, ShownCursor::System, SystemCursor::Arrow, nullptr},
    };
    for (const Case& c : cases) {
        app.SetCursor(c.number);
        const ShownCursor shown = platform::shown_cursor();
        EXPECT_EQ(shown.kind, c.kind) << c.number;
        EXPECT_EQ(shown.system, c.system) << c.number;
        EXPECT_EQ(shown.custom, c.custom) << c.number;
        // The number is kept as given, even when it has no cursor of its own: after SetCursor(13)
        // the arrow shows but GetCursor returns 13.
        EXPECT_EQ(app.GetCursor(), c.number);
    }
    // An override replaces the system cursor; a hidden window shows the arrow.
    app.mCursorNumber = 4;
    app.mOverrideCursor = app.mHandCursor.get();
    // The number and the override were set as plain fields, which shows nothing by itself; this
    // message makes the application choose the cursor again.
    EXPECT_TRUE(app.WindowProc({nullptr, platform::WM_SETCURSOR, 0, 0}));
    EXPECT_EQ(platform::shown_cursor().custom, app.mHandCursor.get());
    app.HideWindow();
    EXPECT_EQ(platform::shown_cursor().kind, ShownCursor::System);
    EXPECT_EQ(platform::shown_cursor().system, SystemCursor::Arrow);
    EXPECT_TRUE(app.mWindowHidden);
}
