/*
 * Checks a Flash widget's playback state, pause count, player callbacks, cursor and redraw area.
 * Starting a movie sets state 1 and an update moves it on to 2, where the listener may hear of the
 * end. Commands take another path: they enter through the sink and reach the listener at once,
 * without an update. The widgets are local variables, so a test that adds one to the manager
 * removes it before it goes out of scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kavo/app/kavo_app_base.h"
#include "kavo/widgets/flash_listener.h"
#include "kavo/widgets/flash_widget.h"
#include "kavo/widgets/widget_manager.h"

using namespace Kavo;

namespace {

// Keeps both kinds of callback as text in one list, so a single comparison covers their order,
// number and arguments.
struct RecordingFlashListener : FlashListener {
    std::vector<std::string> calls;
    void AnimationEnded(int id) override { calls.push_back("ended " + std::to_string(id)); }
    void FlashCommand(int id, const std::string& command, const std::string& arguments) override {
        calls.push_back("command " + std::to_string(id) + " " + command + " " + arguments);
    }
};

} // namespace

TEST(FlashWidget, StartWhilePausedEndsWithoutTellingTheListener) {
    KavoAppBase app;
    // With the focus present the widget adds no pause of its own, so the explicit pause below is
    // the only one.
    app.mHasFocus = true;
    RecordingFlashListener listener;
    FlashWidget flash(7, &listener);
    app.mWidgetManager->AddWidget(&flash);
    flash.Pause();
    EXPECT_TRUE(flash.StartAnimation("intro.swf"));
    EXPECT_EQ(flash.mState, 1);
    flash.Update();
    EXPECT_EQ(flash.mState, 2);
    EXPECT_TRUE(listener.calls.empty());
    // A finished movie stays finished when unpaused.
    flash.Unpause();
    EXPECT_EQ(flash.mState, 2);

    // The same start and update as before, now without a pause, do report the end, so the pause
    // alone made the first run silent.
    flash.StartAnimation("intro.swf");
    flash.Update();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"ended 7"});
    app.mWidgetManager->RemoveWidget(&flash);
}

TEST(FlashWidget, UnfocusedAtConstructionPausesOnTheFirstUpdate) {
    KavoAppBase app;
    app.mHasFocus = false;
    FlashWidget flash(0, nullptr);
    app.mWidgetManager->AddWidget(&flash);
    flash.Update();
    // A second update without focus must not pause again: the count stays 1, and one unpause on
    // regaining the focus brings it back to 0.
    flash.Update();
    EXPECT_EQ(flash.mPauseCount, 1);
    EXPECT_TRUE(flash.mPausedForFocus);
    app.mHasFocus = true;
    flash.Update();
    EXPECT_EQ(flash.mPauseCount, 0);
    EXPECT_FALSE(flash.mPausedForFocus);
    app.mWidgetManager->RemoveWidget(&flash);
}

TEST(FlashWidget, OnlyTwoStringArgumentsMakeACommand) {
    RecordingFlashListener listener;
    FlashWidget flash(3, &listener);
    using Arg = FlashSink::Argument;
    FlashSink& sink = flash.GetSink();
    EXPECT_EQ(sink.Invoke(150, {Arg{true, "quit"}}), FlashSink::S_OK);
    // The flag in each argument tells whether it is a string. One string alone, or a second
    // argument that is not a string, is accepted with S_OK but passed to nobody.
    EXPECT_EQ(sink.Invoke(150, {Arg{true, "quit"}, Arg{false, ""}}), FlashSink::S_OK);
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(sink.Invoke(150, {Arg{true, "go"}, Arg{true, "menu"}}), FlashSink::S_OK);
    EXPECT_EQ(listener.calls, std::vector<std::string>{"command 3 go menu"});
    EXPECT_EQ(sink.Invoke(-609, {}), FlashSink::S_OK);
    EXPECT_EQ(sink.Invoke(1958, {}), FlashSink::S_OK);
    // An id the sink does not handle gets an error code, unlike the two before it, which succeed
    // without arguments.
    EXPECT_EQ(sink.Invoke(151, {}), FlashSink::DISP_E_MEMBERNOTFOUND);
}

TEST(FlashWidget, LeavingRestoresTheArrow) {
    KavoAppBase app;
    FlashWidget flash(0, nullptr);
    app.mWidgetManager->AddWidget(&flash);
    app.SetCursor(1);
    flash.mControlCursor = true;
    flash.MouseLeave();
    EXPECT_EQ(app.GetCursor(), 0);
    EXPECT_EQ(app.mOverrideCursor, nullptr);
    EXPECT_FALSE(flash.mControlCursor);
    app.mWidgetManager->RemoveWidget(&flash);
}

TEST(FlashWidget, RedrawRequestsGrowTheInvalidRectangle) {
    FlashWidget flash(0, nullptr);
    flash.Resize(10, 20, 100, 50);
    flash.mNeedsRender = false;
    const Rect first(5, 5, 15, 10);
    flash.GetSite().InvalidateRect(&first);
    // Requests come as corners and are stored as position and size: 5,5 to 15,10 becomes a width
    // of 10 and a height of 5.
    EXPECT_EQ(flash.mInvalidRect, Rect(5, 5, 10, 5));
    const Rect second(20, 0, 30, 8);
    flash.GetSite().InvalidateRect(&second);
    // The union of both requests has the corners 5,0 and 30,10, hence a width of 25 and a height
    // of 10.
    EXPECT_EQ(flash.mInvalidRect, Rect(5, 0, 25, 10));
    // A null rectangle asks for everything, and the result is the widget's full rectangle,
    // including its position.
    flash.GetSite().InvalidateRect(nullptr);
    EXPECT_EQ(flash.mInvalidRect, Rect(10, 20, 100, 50));
}
