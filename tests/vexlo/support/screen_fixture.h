/*
 * Gives tests a working screen system whose events, attach steps and effects can be read as lines
 * of text. A test pushes a TraceScreen, calls step() to run the queued requests, and uses
 * draw_frame() or send() to play the framework's part. Controls, effects and screens all append to
 * the fixture's one trace, so its order shows how their calls interleave. The trace is held by
 * reference and must outlive them all.
 */
#pragma once
// A GUI screen system over a real widget manager in an 800 x 600 layout,
// with screens and controls that write what happens to them into one trace.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/widgets/widget_manager.h"
#include "vexlo/gui/control.h"
#include "vexlo/gui/screen_system.h"
#include "vexlo/screens/basic_screen.h"
#include "vexlo/screens/push_screen_effect.h"
#include "vexlo/resources/skin.h"

using Trace = std::vector<std::string>;

// Answers events as told and records each process call with whether the event was taken already.
class TraceControl : public tarvo::vexlo::Control {
public:
    TraceControl(Trace& trace, std::string name) : trace_(trace), name_(std::move(name)) {}
    // Delegating first means the name and trace are set before the parent gets to see this
    // control.
    TraceControl(tarvo::vexlo::Control& parent, Trace& trace, std::string name) : TraceControl(trace, std::move(name)) {
        parent.add_child(*this);
    }

    bool accepts = true;
    bool takes = false;
    // Runs after the call is recorded and before `takes` is read, so it can still change the
    // answer.
    std::function<void()> when_processing;

    // Leaves no mark in the trace; only process_event does.
    tarvo::vexlo::AcceptResult accepts_event(const tarvo::vexlo::events::Event&) override {
        return tarvo::vexlo::AcceptResult(accepts);
    }
    tarvo::vexlo::ProcessResult process_event(const tarvo::vexlo::events::Event& event) override {
        trace_.push_back(name_ + (event.taker() ? " (taken)" : ""));
        if (when_processing)
            when_processing();
        return tarvo::vexlo::ProcessResult(takes);
    }

private:
    Trace& trace_;
    std::string name_;
};

// An effect that runs for `steps` steps after the first.
class CountingEffect : public tarvo::vexlo::PushScreenEffect {
public:
    CountingEffect(tarvo::vexlo::BasicScreen& screen, Trace& trace, int steps)
        : PushScreenEffect(screen), trace_(trace), steps_(steps) {}
    void start() override { trace_.push_back("effect start"); }
    bool step() override {
        trace_.push_back("effect step");
        // Counts down after comparing: with steps_ at 2 the calls return true, true, false, so
        // "effect step" is recorded three times.
        return steps_-- > 0;
    }
    void finish() override { trace_.push_back("effect finish"); }

private:
    Trace& trace_;
    int steps_;
};

class TraceScreen : public tarvo::vexlo::BasicScreen {
public:
    // The base is constructed before name_ and trace_ exist, and virtual calls made there do not
    // reach this class, so the trace holds nothing of the construction.
    TraceScreen(tarvo::vexlo::ScreenSystem& system, std::string name, Trace& trace, const std::string& skin_path = "")
        : BasicScreen(system, skin_path), name_(std::move(name)), trace_(trace) {}

    // Stays owned by the screen, as create_effect hands out a bare pointer, null if the test set
    // none. An effect needs its screen in the constructor, so it is set once the screen is made.
    std::unique_ptr<tarvo::vexlo::PushScreenEffect> effect;

protected:
    // Here and in the next three hooks the base runs first, so anything it records comes before
    // this entry. The attach and detach hooks record first and then call the base.
    void on_activate() override {
        BasicScreen::on_activate();
        record("activate");
    }
    void on_deactivate() override {
        BasicScreen::on_deactivate();
        record("deactivate");
    }
    void on_show() override {
        BasicScreen::on_show();
        record("show");
    }
    void on_hide() override {
        BasicScreen::on_hide();
        record("hide");
    }
    void before_attach() override {
        record("before attach");
        BasicScreen::before_attach();
    }
    void after_attach() override {
        record("after attach");
        BasicScreen::after_attach();
    }
    void after_detach() override {
        record("after detach");
        BasicScreen::after_detach();
    }
    // This and the hooks below that only record replace the base's behaviour instead of adding to
    // it.
    void after_detach_done() override { record("detach done"); }
    void on_cancel() override { record("cancel"); }
    void on_accept() override { record("accept"); }
    void on_select() override { record("select"); }
    tarvo::vexlo::PushScreenEffect* create_effect() override { return effect.get(); }
    void on_effect_finished() override { record("effect finished"); }

private:
    void record(const char* what) { trace_.push_back(name_ + " " + what); }
    std::string name_;
    Trace& trace_;
};

class ScreenFixture {
public:
    // The dimensions are a setting outside this object, so the destructor puts them back to zero
    // for the next test. The 8 x 8 frame is just something to draw into, far smaller than the
    // layout.
    ScreenFixture() {
        tarvo::vexlo::set_screen_dimensions({800, 600});
        frame.Create(8, 8);
    }
    ~ScreenFixture() { tarvo::vexlo::set_screen_dimensions({0, 0}); }

    void step() { system.update(); }
    // One frame of the framework: every visible top-level widget draws.
    void draw_frame() {
        Kavo::Graphics g(&frame);
        widgets.DrawWidgetsTo(g);
    }
    void send(uint32_t message, uint64_t wparam = 0, int64_t lparam = 0) { system.on_message(message, wparam, lparam); }
    // Packs a position as Windows mouse messages do, x in the low 16 bits and y in the high:
    // point(3, 2) is 0x00020003. The 16-bit casts keep a negative x out of y's half: point(-1, 2)
    // is 0x0002FFFF.
    static int64_t point(int x, int y) { return int64_t(uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16); }

    Trace trace;
    // Declared before `system`, which is given its address and is destroyed before it.
    Kavo::WidgetManager widgets{nullptr};
    tarvo::vexlo::ScreenSystem system{&widgets, nullptr};
    Kavo::MemoryImage frame;
};
