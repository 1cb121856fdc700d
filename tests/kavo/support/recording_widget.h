/*
 * Lets tests check which widget hooks run and in what order, by having widgets append a text line
 * per hook to a log they share. The fixture's Make builds such widgets over its own mLog and keeps
 * ownership; it does not put them into mManager, so a test adds them itself. TakeLog hands over
 * what has gathered and leaves the log empty, which lets a test compare one step at a time.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kavo/widgets/widget.h"
#include "kavo/widgets/widget_manager.h"

namespace Kavo::test {

// A widget that writes every hook it receives into a shared log as "name:event[ args]".
class RecordingWidget : public Widget {
public:
    RecordingWidget(std::vector<std::string>& log, std::string name, int x, int y, int width, int height)
        : mLog(log), mName(std::move(name)) {
        mX = x;
        mY = y;
        mWidth = width;
        mHeight = height;
    }

    // The entry is written before mOnUpdate runs, so whatever the callback logs comes after this
    // widget's own "update".
    void Update() override {
        Widget::Update();
        Record("update");
        if (mOnUpdate)
            mOnUpdate();
    }
    void Draw(Graphics&) override { Record("draw"); }
    void MouseEnter() override { Record("enter"); }
    void MouseLeave() override { Record("leave"); }
    void MouseMove(int x, int y) override { Record("move", x, y); }
    void MouseDownButton(int x, int y, int button, int count) override { Record("down", x, y, button, count); }
    void MouseUpButton(int x, int y, int button, int count) override { Record("up", x, y, button, count); }
    void MouseDrag(int x, int y) override { Record("drag", x, y); }
    void MouseWheel(int delta) override { Record("wheel", delta); }
    void KeyChar(wchar_t c) override { Record("char", static_cast<int>(c)); }
    // Records first and calls the base second, the reverse of the focus hooks: entries caused by
    // the base handler follow this one.
    void KeyDown(int key) override {
        Record("keydown", key);
        Widget::KeyDown(key);
    }
    void KeyUp(int key) override { Record("keyup", key); }
    void GotFocus() override {
        Widget::GotFocus();
        Record("gotfocus");
    }
    void LostFocus() override {
        Widget::LostFocus();
        Record("lostfocus");
    }
    // Without a mAccepts callback the whole widget takes the point.
    bool AcceptsPoint(int x, int y) override { return mAccepts ? mAccepts(x, y) : true; }

    std::function<void()> mOnUpdate;
    std::function<bool(int, int)> mAccepts;

private:
    // The fold appends arguments in call order: Record("down", 3, 4, 1, 2) on a widget named "a"
    // logs "a:down 3 4 1 2".
    template <class... Args>
    void Record(const char* event, Args... args) {
        std::string entry = mName + ":" + event;
        ((entry += " " + std::to_string(args)), ...);
        mLog.push_back(entry);
    }

    std::vector<std::string>& mLog;
    std::string mName;
};

// A manager over an 800 x 600 draw area without an application, and a log of widget events.
class WidgetTreeTest : public ::testing::Test {
protected:
    WidgetTreeTest() { mManager.SetScreenRects(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600)); }

    RecordingWidget& Make(const std::string& name, int x, int y, int width, int height, int zOrder = 0) {
        mOwned.push_back(std::make_unique<RecordingWidget>(mLog, name, x, y, width, height));
        mOwned.back()->mZOrder = zOrder;
        // The reference stays valid when mOwned grows, because the vector moves only the pointers.
        return *mOwned.back();
    }
    // The log since the last call.
    std::vector<std::string> TakeLog() { return std::exchange(mLog, {}); }

    // Declared first and so destroyed last: the widgets hold a reference to it.
    std::vector<std::string> mLog;
    WidgetManager mManager{nullptr};
    // Declared after the manager: destroyed first, each leaving the tree on its own.
    std::vector<std::unique_ptr<RecordingWidget>> mOwned;
};

} // namespace Kavo::test
