/*
 * Checks the pieces that game screens share: the fade that runs when a screen is pushed, the
 * yes/no or ok message, and the holder that owns a screen and may be emptied from inside it. Two
 * small screens made here expose what the tests must see, one its fade effect and the other the
 * moment of its destruction. Pushes and pops are requests that the next step carries out. The step
 * counts all follow from a 33 ms step and a fade of 0.25 seconds.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "tarvo/exception.h"
#include "vexlo/gui/control.h"
#include "verdel/screens/fader_push_screen_effect.h"
#include "verdel/screens/message_screen.h"
#include "verdel/screens/screen_holder.h"
#include "verdel/screens/screen_fixture.h"

using namespace tarvo::verdel;

namespace {

// An empty screen that fades in like every game screen.
class FadedScreen : public tarvo::vexlo::BasicScreen {
public:
    // The size matters to the tests: the fade's snapshot of the screen is expected to be 800 wide,
    // and the shade test draws onto an 800 by 600 image.
    explicit FadedScreen(App& app) : BasicScreen(app.farm_screen_system(), ""), fader(*this, app, 0.25f) {
        control().set_dimensions({800, 600});
    }
    FaderPushScreenEffect fader;

protected:
    // Hands out the address of a member, so the effect lives as long as the screen and a test can
    // read or step it directly.
    tarvo::vexlo::PushScreenEffect* create_effect() override { return &fader; }
};

// Empties its own holder when it is covered or popped.
class SelfReleasingScreen : public tarvo::vexlo::BasicScreen {
public:
    // on_built runs inside the constructor, before emplace has returned, which lets a test record
    // what had already happened when this screen was being built.
    SelfReleasingScreen(App& app, ScreenHolder<SelfReleasingScreen>& holder, bool& destroyed,
                        const std::function<void()>& on_built = nullptr)
        : BasicScreen(app.farm_screen_system(), ""), holder_(holder), destroyed_(destroyed) {
        if (on_built)
            on_built();
    }
    ~SelfReleasingScreen() override { destroyed_ = true; }

protected:
    // The screen gives itself up from within its own callback, while the screen system is still
    // busy hiding it. That is the case the holder has to survive.
    void on_hide() override { holder_.reset(); }

private:
    ScreenHolder<SelfReleasingScreen>& holder_;
    // Refers to a flag of the test, which outlives the screen and can be read after the destructor
    // has set it.
    bool& destroyed_;
};

struct ScreenToolkit : ScreenFixture {
    ScreenToolkit() { app->set_update_step(32); }
};

// Pixels lie row by row, so (400, 300) in an image 800 wide is index 300 * 800 + 400 = 240400. The
// cast is needed because GetBits is not const; nothing is written through it. The point must lie
// inside the image, as no bounds are checked.
uint32_t pixel(const Kavo::MemoryImage& image, int x, int y) {
    return const_cast<Kavo::MemoryImage&>(image).GetBits()[size_t(y) * size_t(image.GetWidth()) + size_t(x)];
}

} // namespace

// The fixture asks for 32 and the app reports 33; the step counts in the other tests rest on this
// value.
TEST_F(ScreenToolkit, TheStandardStepIs33Milliseconds) { EXPECT_EQ(app->update_step(), 33u); }

TEST_F(ScreenToolkit, AQuarterSecondFadeEndsInItsEighthStep) {
    FadedScreen screen(*app);
    FaderPushScreenEffect& fader = screen.fader;
    std::vector<bool> running;
    for (int i = 0; i < 8; ++i)
        running.push_back(fader.step());
    // Seven steps make 231 ms, short of 250, and the eighth makes 264. The result is true while
    // the fade still has time to go.
    EXPECT_EQ(running, (std::vector<bool>{true, true, true, true, true, true, true, false}));
    EXPECT_FLOAT_EQ(fader.alpha(), 1.0f);
    // Further steps keep it full and finished.
    EXPECT_FALSE(fader.step());
    EXPECT_FLOAT_EQ(fader.alpha(), 1.0f);
}

TEST_F(ScreenToolkit, APushedScreenShowsItsRootOnceTheFadeHasRun) {
    FadedScreen screen(*app);
    screens().push_modal_screen(&screen);
    step(); // attached: the fade starts from nothing with the screen's picture
    ASSERT_TRUE(screen.fader.is_running());
    // The attaching step does not advance the fade, so eight more steps are needed after it.
    EXPECT_FLOAT_EQ(screen.fader.alpha(), 0.0f);
    ASSERT_NE(screen.fader.snapshot(), nullptr);
    EXPECT_EQ(screen.fader.snapshot()->GetWidth(), 800);
    // The root stays hidden while the snapshot is drawn in its place, and the two swap back when
    // the fade ends.
    EXPECT_FALSE(screen.control().is_visible());
    steps(7);
    EXPECT_TRUE(screen.fader.is_running());
    step();
    EXPECT_FALSE(screen.fader.is_running());
    EXPECT_TRUE(screen.control().is_visible());
    EXPECT_EQ(screen.fader.snapshot(), nullptr);
}

TEST_F(ScreenToolkit, OnlyAModalScreensFadeDrawsTheShadesBlack) {
    for (const bool modal : {false, true}) {
        SCOPED_TRACE(modal);
        FadedScreen screen(*app);
        if (modal)
            screens().push_modal_screen(&screen);
        else
            screens().push_screen(&screen);
        step();
        for (int i = 0; i < 4; ++i)
            screen.fader.step(); // alpha 0.528

        Kavo::MemoryImage target;
        target.Create(800, 600);
        // Starts from opaque white, so that black laid over it shows as a lower channel value.
        std::fill_n(target.GetBits(), 800 * 600, 0xFFFFFFFFu);
        target.BitsChanged();
        Kavo::Graphics g(&target);
        // An unlikely colour with alpha 4: a draw that changed the colour and did not restore it
        // would fail the check of the alpha below.
        g.SetColor(Kavo::Color(1, 2, 3, 4));
        screen.fader.draw(g);
        // The screen's picture is transparent: only the shade can change the white.
        const uint32_t drawn = pixel(target, 400, 300);
        if (modal) {
            // 128/255 of the shade times alpha 0.528: black at 68 of 255 over white.
            EXPECT_NEAR(double(drawn & 0xFFu), 255.0 - 68.0, 1.0) << std::hex << drawn;
        } else {
            EXPECT_EQ(drawn, 0xFFFFFFFFu);
        }
        EXPECT_EQ(g.GetColor().mAlpha, 4);
        // The screen is local to this round, so its pop must be carried out by a step before it is
        // destroyed.
        screens().pop_screen();
        step();
    }
}

TEST_F(ScreenToolkit, EscAndEnterAnswerByButtonSetAndThePopFollows) {
    struct Case {
        int32_t set;
        int key;
        int32_t answer;
    };
    // With set 0 both keys give 0, the ok answer. With set 1 Esc gives 2 for no and Enter gives 1
    // for yes.
    for (const Case& c : {Case{0, platform::VK_ESCAPE, 0}, Case{0, platform::VK_RETURN, 0},
                          Case{1, platform::VK_ESCAPE, 2}, Case{1, platform::VK_RETURN, 1}}) {
        // Packs both values into one number for the failure text: set 1 with Esc, key 27, reads
        // 1027.
        SCOPED_TRACE(c.set * 1000 + c.key);
        std::vector<int32_t> told;
        MessageScreen message(*app, c.set, L"Sure?", [&](int32_t value) { told.push_back(value); });
        EXPECT_EQ(message.ok_button().is_visible(), c.set == 0);
        EXPECT_EQ(message.yes_button().is_visible(), c.set == 1);
        EXPECT_EQ(message.no_button().is_visible(), c.set == 1);
        screens().push_modal_screen(&message);
        steps(9); // the fade takes every key while it runs
        ASSERT_EQ(top<MessageScreen>(), &message);
        key(c.key);
        // The callback has run by the time the key call returns; the pop still waits for a step.
        EXPECT_EQ(told, std::vector<int32_t>{c.answer});
        // No button answers -1, so the value checked below must have been written by get_answer.
        int32_t kept = -1;
        EXPECT_TRUE(message.get_answer(kept));
        EXPECT_EQ(kept, c.answer);
        // A second key while the pop is pending is dropped.
        key(c.key);
        EXPECT_EQ(told.size(), 1u);
        step();
        EXPECT_EQ(screens().top_screen(), nullptr);
    }
}

TEST_F(ScreenToolkit, AMessageWithoutCallbackKeepsItsAnswerAndUsesItsBackground) {
    add_picture("data/main_menu/dialog_roll", 400, 250, 0xFF806040u);
    // The ok label is left out on purpose, to see what its button shows without one.
    strings_xml = R"(<root><button><yes label="Yes"/><no label="No"/></button></root>)";
    install_skin();
    MessageScreen message(*app, 1, L"Overwrite?", nullptr);
    EXPECT_EQ(message.control().dimensions(), tarvo::math::Dimensions2<int>(400, 250));
    EXPECT_EQ(message.text(), L"Overwrite?");
    EXPECT_EQ(message.yes_button().label(), L"Yes");
    // A missing label shows its key.
    EXPECT_EQ(message.ok_button().label(), L"root/button/ok/@label");
    int32_t answer = -1;
    EXPECT_FALSE(message.get_answer(answer));
    screens().push_modal_screen(&message);
    steps(9);
    message.answer(MessageScreen::no);
    EXPECT_TRUE(message.get_answer(answer));
    EXPECT_EQ(answer, 2);
}

// The start-up's catch of std::exception takes it, so the program ends with its error report.
TEST_F(ScreenToolkit, AnUnknownButtonSetThrowsTheSystemsException) {
    install_skin();
    try {
        MessageScreen message(*app, 2, L"?", nullptr);
        FAIL() << "no exception";
    } catch (const tarvo::Exception& e) {
        EXPECT_STREQ(e.what(), "unknown button set type");
    }
}

TEST_F(ScreenToolkit, AScreenMayEmptyItsOwnHolderWhenHidden) {
    ScreenHolder<SelfReleasingScreen> holder;
    bool destroyed = false;
    // The holder owns the screen, so this reference is dead once the pop below has been carried
    // out.
    SelfReleasingScreen& screen = holder.emplace<SelfReleasingScreen>(*app, holder, destroyed);
    screens().push_screen(&screen);
    step();
    screens().pop_screen();
    step();
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(holder);
    // One more step after the destruction shows that the screen system no longer works with the
    // freed screen.
    step();
    EXPECT_EQ(screens().top_screen(), nullptr);

    // Making a screen in the holder destroys the one held before, and only then builds the new one.
    bool first_gone = false;
    bool second_gone = false;
    bool first_gone_before_second_built = false;
    holder.emplace<SelfReleasingScreen>(*app, holder, first_gone);
    // The callback copies first_gone while the second screen is being built. Had the holder built
    // the new screen before dropping the old one, the copy would be false.
    holder.emplace<SelfReleasingScreen>(*app, holder, second_gone,
                                        [&] { first_gone_before_second_built = first_gone; });
    EXPECT_TRUE(first_gone_before_second_built);
    EXPECT_FALSE(second_gone);
    holder.reset();
    EXPECT_TRUE(second_gone);
}
