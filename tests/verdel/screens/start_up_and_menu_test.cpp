// The start-up loading screens, the main menu and the profile screens on the headless screen fixture.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kavo/paths.h"
#include "platform/host_path.h"
#include "platform/window_messages.h"
#include "vexlo/resources/resource_manager.h"
#include "verdel/model/file_notices.h"
#include "verdel/progress/user_registry.h"
#include "verdel/screens/bugs_loading_screen.h"
#include "verdel/screens/credits_screen.h"
#include "verdel/screens/game_screens.h"
#include "verdel/screens/main_menu_screen.h"
#include "verdel/screens/profile_screens.h"
#include "verdel/screens/screen_fixture.h"
#include "verdel/screens/start_up_screens.h"

using namespace tarvo::verdel;

namespace {

// The fixture with the loading and credits resources: the bar picture, the
// fonts of the loading screens, the credits and the profile list, all loaded
// on demand; a 1 x 1 snail moving picture.
struct StartUpScreens : ScreenFixture {
    StartUpScreens() {
        // The application object installed its own (empty) registry.
        managers.install();
        // A fixed 32 ms step makes the step counts in these tests computable.
        app->set_update_step(32);
        add_picture("progress", 10, 10, 0xFFFFFFFFu);
        add_picture("data/bugs/snail/move/right", 40, 20, 0xFF00FF00u);
        strings_xml = "<root><loading text=\"%percent%%\"/><main_change_user text=\"Not %name%?\"/>"
                      "<credits back=\"Back\" t0=\"a\" t1=\"b\" t2=\"c\" t3=\"d\" t4=\"e\" t5=\"f\" t6=\"g\"/></root>";
    }
    // The screens go first, while the fixture they use still exists. Loading on demand is switched
    // off again because install() turned it on outside this object.
    ~StartUpScreens() override {
        release_screens();
        tarvo::vexlo::set_resources_on_demand(false);
    }
    static void release_screens() {
        release_loading_screen();
        release_bugs_loading_screen();
        release_main_menu();
        release_credits_screen();
    }
    // Kept out of the constructor so that a test can first change strings_xml or set properties.
    // Tests call it once, before showing a screen.
    void install() {
        install_skin();
        const std::filesystem::path manifest = environment.dir / "skin/loading.xml";
        write_raw(manifest, "<ResourceManifest><Resources id=\"extra\">"
                            "<Image id=\"root/loading/progress\" path=\"progress\"/>"
                            "<Font id=\"root/loading/font\" path=\"f1.txt\"/><Font id=\"root/credits/font\" path=\"f2.txt\"/>"
                            "<Font id=\"root/select_user/list_box/font\" path=\"f3.txt\"/>"
                            "</Resources></ResourceManifest>");
        app->mResourceManager->ParseResourcesFile(manifest);
        // Each id gets its own FixedWidthFont, so text widths and heights in the tests follow from
        // the number of characters and lines.
        for (const char* id : {"root/loading/font", "root/credits/font", "root/select_user/list_box/font"}) {
            auto* test_font = new FixedWidthFont;
            app->supply_font(id, test_font);
        }
        tarvo::vexlo::set_resources_on_demand(true);
    }
    // Steps until the predicate holds; the count of steps, or -1 after `limit`.
    template <class Predicate>
    int steps_until(Predicate done, int limit = 2000) {
        // The predicate is tested before each step, so a condition that already holds returns 0.
        // It is not tested again after the last step. The default limit of 2000 steps is 64
        // seconds at 32 ms.
        for (int count = 0; count < limit; ++count) {
            if (done())
                return count;
            step();
        }
        return -1;
    }
    float step_seconds() const { return float(app->update_step()) / 1000.0f; }
};

} // namespace

TEST_F(StartUpScreens, AnInstantLoadKeepsTheBarCreepingForEightSecondsThenTheMenuAndTheFirstProfile) {
    install();
    show_loading_screen(*session);
    step();
    auto* loading = top<LoadingScreen>();
    ASSERT_NE(loading, nullptr);
    ASSERT_NE(loading->pest(), nullptr);
    // Every step adds step / 8 until the bar passes 0.9999.
    const int expected = int(0.9999f / (step_seconds() / 8.0f)) + 1;
    // One step adds 0.032 / 8 = 0.004, and 0.9999 / 0.004 is 249.975, so about 250 steps are
    // expected. The tolerance of 3 leaves room for the steps in which the screens change.
    const int taken = steps_until([&] { return top<LoadingScreen>() == nullptr; });
    EXPECT_NEAR(taken, expected, 3);

    // No profile: the menu opens the selection, which opens the new-user screen at once.
    steps(3);
    // The registry is still empty here, which is why the new-user screen is on top and not the
    // list.
    auto* new_user = top<NewUserScreen>();
    ASSERT_NE(new_user, nullptr);
    new_user->edit().set_text(L"Bob");
    step();
    key(platform::VK_RETURN);
    // steps_until returns -1 when it gives up, so this demands that the menu appears within 20
    // steps.
    ASSERT_GE(steps_until([&] { return top<MainMenuScreen>() != nullptr; }, 20), 0);
    ASSERT_TRUE(session->has_user());
    EXPECT_EQ(session->user()->name(), "Bob");
    EXPECT_EQ(session->users().last_user(), "Bob");
    EXPECT_EQ(top<MainMenuScreen>()->change_user_button().label(), L"Not Bob?");
    EXPECT_TRUE(top<MainMenuScreen>()->change_user_button().is_visible());

    // Changing the profile saves first and never logs in by itself.
    top<MainMenuScreen>()->on_change_user();
    steps(3);
    auto* select = top<SelectUserScreen>();
    ASSERT_NE(select, nullptr);
    // The profile is logged out as soon as the list opens. Bob is the sole profile and is already
    // selected, yet it takes confirm() to log him in again.
    EXPECT_FALSE(session->has_user());
    EXPECT_EQ(select->list().selection_index(), 0);
    select->confirm();
    ASSERT_GE(steps_until([&] { return top<MainMenuScreen>() != nullptr; }, 20), 0);
    EXPECT_EQ(session->user()->name(), "Bob");
}

// Near the full bar the pair of pests and the percentage between them have reached
// the left edge, all of them still in the window.
TEST_F(StartUpScreens, TheLoadingScreensPercentageStaysInTheWindowToTheEnd) {
    install();
    show_loading_screen(*session);
    step();
    auto* loading = top<LoadingScreen>();
    ASSERT_NE(loading, nullptr);
    // Stops at the first step that reaches 0.99. A step adds 0.004, so the progress is still below
    // 1 and the text reads 99%.
    ASSERT_GE(steps_until([&] { return loading->shown_progress() >= 0.99f; }), 0);
    draw_frame();
    ASSERT_NE(loading->pest(), nullptr);
    const tarvo::vexlo::StringSpot& text = loading->percent_text();
    EXPECT_EQ(text.text(), L"99%");
    const int trailing_x = loading->pest()->position().x();
    EXPECT_GE(trailing_x, 0);
    // The percentage starts exactly at the right edge of the trailing pest; 800 is the width of
    // the window.
    EXPECT_EQ(text.position().x(), trailing_x + loading->pest()->dimensions().width());
    EXPECT_LE(text.position().x() + text.dimensions().width(), 800);
}

TEST_F(StartUpScreens, AClickJumpsTheBarAndAFailureWithoutTextStillThrows) {
    install();
    show_loading_screen(*session);
    step();
    auto* loading = top<LoadingScreen>();
    ASSERT_NE(loading, nullptr);
    steps(2);
    // Rules out that the bar was nearly full anyway: a few steps of 0.004 come nowhere near a
    // half.
    EXPECT_LT(loading->shown_progress(), 0.5f);
    click(5, 5);
    step();
    // The jump goes to exactly 1, not to the creeping bar's next value, and the screen then ends
    // within three steps.
    EXPECT_EQ(loading->shown_progress(), 1.0f);
    steps(3);
    EXPECT_EQ(top<LoadingScreen>(), nullptr);

    show_loading_screen(*session);
    step();
    loading = top<LoadingScreen>();
    ASSERT_NE(loading, nullptr);
    // The worker must have ended before the test sets its state by hand; otherwise the thread
    // could still be writing to it.
    while (loading->worker_exit_code() == platform::WorkerThread::still_active)
        platform::sleep_ms(1);
    // Marks the failure without giving a reason, so the exception has to carry the general text.
    // It comes out of step(), on the thread that runs the application and not on the worker.
    loading->worker_state().failed = true;
    try {
        step();
        FAIL() << "no throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Can't load resources");
    }
}

TEST_F(StartUpScreens, ThePestLoadingBarDropsBackToTheWorkersProgressAndEndsTheScreen) {
    install();
    show_bugs_loading_screen(*session, {});
    // Preloading counts as running from the call itself, before the screen has had its first step.
    EXPECT_TRUE(is_preloading_bugs());
    step();
    auto* loading = top<BugsLoadingScreen>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->worker_state().progress.load(), 0.33f);
    // Lets the bar creep above 0.125 first, so that the next value lies behind it and the drop can
    // be seen.
    steps_until([&] { return loading->shown_progress() > 0.2f; });
    // Eight kinds: the first result is 0.125.
    loading->worker_state().progress = 0.125f;
    step();
    EXPECT_EQ(loading->shown_progress(), 0.125f);
    loading->worker_state().progress = 1.0f;
    // This bar needs 5 seconds for its full length, or 0.0064 a step. The remaining 0.875 / 0.0064
    // is 136.7, so about 137 steps.
    const int taken = steps_until([&] { return !is_preloading_bugs(); });
    EXPECT_NEAR(taken, int(0.875f / (step_seconds() / 5.0f)) + 1, 3);
    step();
    EXPECT_EQ(top<BugsLoadingScreen>(), nullptr);
}

TEST_F(StartUpScreens, ProfileNamesFollowTheRules) {
    install();
    session->users().create_user("Ann");
    struct Case {
        const char* name;
        bool accepted;
    };
    // A name of nothing but spaces is refused, but otherwise spaces and case count: with Ann
    // taken, "ann", " Ann" and "Ann " are all different names and accepted.
    for (const Case& c : {Case{"", false}, Case{"   ", false}, Case{" Ann", true}, Case{"ann", true},
                          Case{"Ann", false}, Case{"Ann ", true}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_acceptable_user_name(c.name, *session), c.accepted);
    }
}

TEST_F(StartUpScreens, OneProfileLogsInAtOnceAndSeveralWaitForTheLastUser) {
    install();
    session->users().create_user("Ann");
    show_main_menu(*session);
    steps(4);
    ASSERT_NE(top<MainMenuScreen>(), nullptr);
    ASSERT_TRUE(session->has_user());
    EXPECT_EQ(session->user()->name(), "Ann");

    release_main_menu();
    // Logs Ann out, so that the check at the end can tell whether the menu logged somebody in.
    session->set_user(nullptr);
    session->users().create_user("Cid");
    // Zed is not a profile. With two profiles and no usable last user the menu cannot choose, so
    // it opens the list.
    session->users().set_last_user("Zed");
    show_main_menu(*session);
    steps(4);
    EXPECT_NE(top<SelectUserScreen>(), nullptr);
    EXPECT_FALSE(session->has_user());
}

// The main menu's buttons stand where the main menu's skin places them (the in-game menu has
// buttons of the same names elsewhere): a recorded demo clicks them there.
TEST_F(StartUpScreens, TheMainMenusButtonsTakeTheMainMenusPlaces) {
    // Set before install() and before the menu is built, with a position unlikely to be met by
    // chance.
    InMemoryPropertyManagers::set(managers.language(), "root/main_menu/adventure", "position", "123; 45");
    install();
    session->users().create_user("Ann");
    show_main_menu(*session);
    steps(4);
    ASSERT_NE(top<MainMenuScreen>(), nullptr);
    EXPECT_EQ(top<MainMenuScreen>()->adventure_button().position(), tarvo::math::Point2<int>(123, 45));
}

// A name from a list written elsewhere may be longer than the new profile's box takes: the menu's
// label shortens it to that width (18 characters of the test font) and stays one line.
TEST_F(StartUpScreens, TheChangePlayerLabelShortensANameLongerThanTheNewProfilesBoxTakes) {
    InMemoryPropertyManagers::set(managers.language(), "root/main_menu/logoff", "button_style",
                                  "root/button_styles/normal");
    install();
    const std::string fits(18, 'B');
    // Eighteen characters fit. The 300-character name is cut to 15 and three dots, which makes 18
    // again, while the name of exactly 18 stays whole.
    for (const auto& [name, shown] :
         {std::pair{std::string(300, 'A'), std::string(15, 'A') + "..."}, std::pair{fits, fits}}) {
        release_main_menu();
        session->set_user(nullptr);
        // The second pass finds two profiles in the registry. Naming the new one as the last user
        // lets the menu log in directly instead of opening the list.
        session->users().set_last_user(session->users().create_user(name)->name());
        show_main_menu(*session);
        steps(4);
        ASSERT_NE(top<MainMenuScreen>(), nullptr);
        EXPECT_EQ(top<MainMenuScreen>()->change_user_button().label(),
                  L"Not " + std::wstring(shown.begin(), shown.end()) + L"?");
        // One line of the test font is 20 pixels high, so a wrapped label would give a larger
        // number.
        EXPECT_EQ(top<MainMenuScreen>()->change_user_button().label_text_dimensions().height(), 20);
    }
}

TEST_F(StartUpScreens, ADamagedProfileFileLogsInWithItsFolderAndTellsThePlayer) {
    // Adds the notice's text just before the closing root tag. It has to happen before install().
    strings_xml.insert(strings_xml.rfind("</root>"), "<profile_notices profile_damaged=\"%name%: damaged\"/>");
    install();
    // Clears notices left from earlier, so that the message found below belongs to this profile.
    forget_file_notices();
    const std::string folder = session->users().create_user("Ann")->folder();
    // Overwrites the profile's file with text that cannot be read as a profile; the registry still
    // knows Ann and her folder.
    write_raw(platform::host_path(session->users().user_file_path(folder)), "not a profile");
    show_main_menu(*session);
    steps(4);
    ASSERT_TRUE(session->has_user());
    EXPECT_EQ(session->user()->folder(), folder);
    // Told with the file notices, which the application's update shows.
    app->UpdateApp();
    steps(2);
    auto* message = top<MessageScreen>();
    ASSERT_NE(message, nullptr);
    // The name in the message comes from the registry's side, since the file no longer holds it.
    EXPECT_EQ(message->text(), L"Ann: damaged");
    message->answer(MessageScreen::ok);
    steps(3);
    EXPECT_NE(top<MainMenuScreen>(), nullptr);
}

TEST_F(StartUpScreens, DeletingAProfileAfterYesAndNotAfterNo) {
    install();
    session->users().create_user("Ann");
    session->users().create_user("Bea");
    // A local object pushed by pointer, so the test has to pop it before returning.
    SelectUserScreen select(*session, false);
    screens().push_screen(&select);
    steps(2);
    ASSERT_EQ(select.list().item_count(), 2);
    select.list().set_selection_index(0);
    select.ask_delete();
    steps(2);
    // The question is a child screen of the list. Its answer is handled in later steps, hence the
    // steps before the list is examined.
    ASSERT_NE(dynamic_cast<MessageScreen*>(select.child_screen()), nullptr);
    dynamic_cast<MessageScreen*>(select.child_screen())->answer(MessageScreen::no);
    steps(3);
    EXPECT_EQ(select.list().item_count(), 2);
    EXPECT_TRUE(session->users().has_user("Ann"));
    // Selects Ann again, so that the second question concerns the same profile and differs from
    // the first in its answer alone.
    select.list().set_selection_index(0);
    select.ask_delete();
    steps(2);
    dynamic_cast<MessageScreen*>(select.child_screen())->answer(MessageScreen::yes);
    steps(3);
    EXPECT_EQ(select.list().item_count(), 1);
    EXPECT_FALSE(session->users().has_user("Ann"));
    // The stack must let go of the local screen before it is destroyed at the end of the test.
    screens().pop_screen();
    step();
}

TEST_F(StartUpScreens, TheProfileListTakesItsColoursAndScrollsToTheLastUser) {
    install();
    const std::string list = "root/select_user/list_box";
    // Three lines of the 20-pixel test font fit.
    for (const auto& [name, value] : {std::pair{"list_box_width", "200"}, std::pair{"list_box_height", "64"},
                                      std::pair{"text_color", "1, 2, 3"}, std::pair{"select_color", "4, 5, 6"}})
        InMemoryPropertyManagers::set(managers.language(), list, name, value);
    // Read by the name box checked at the end. No text colour is set for that box, so it is
    // expected to use white.
    InMemoryPropertyManagers::set(managers.language(), "root/new_user", "highlight_color", "7, 8, 9");
    for (const char* name : {"U0", "U1", "U2", "U3", "U4", "U5", "U6", "U7"})
        session->users().create_user(name);
    // The last user decides the selection. U6 is the seventh name, index 6, which is out of view
    // while the list stands at its top.
    session->users().set_last_user("U6");
    SelectUserScreen select(*session, false);
    screens().push_screen(&select);
    steps(2);
    auto& box = select.list();
    EXPECT_EQ(box.GetColor(Kavo::ListWidget::COLOR_TEXT), Kavo::Color(1, 2, 3));
    EXPECT_EQ(box.GetColor(Kavo::ListWidget::COLOR_SELECT), Kavo::Color(4, 5, 6));
    ASSERT_EQ(box.selection_index(), 6);
    // The selected line is in view, at the bottom of the three.
    EXPECT_LE(box.mPosition, 6.0);
    EXPECT_GT(box.mPosition + 3.0, 6.0);
    EXPECT_GT(box.mPosition, 0.0);

    // Built only to read its colours and never pushed, so it needs no pop.
    NewUserScreen name_box(*session, false);
    EXPECT_EQ(name_box.edit().GetColor(Kavo::EditWidget::COLOR_HILITE), Kavo::Color(7, 8, 9));
    EXPECT_EQ(name_box.edit().GetColor(Kavo::EditWidget::COLOR_TEXT), Kavo::Color(255, 255, 255));
    screens().pop_screen();
    step();
}

TEST_F(StartUpScreens, CreditsStartARowASecondFiveAtATimeAlternatingSidesThenStartAgain) {
    install();
    show_credits_screen(*session);
    step();
    auto* credits = top<CreditsScreen>();
    ASSERT_NE(credits, nullptr);
    ASSERT_EQ(credits->lines().size(), 7u);
    ASSERT_EQ(credits->rows().size(), 1u);
    // The first row is there after one step, so the loop waits for rows two to five. At 32 ms, 31
    // steps make 992 ms and the 32nd passes the second: 1000 / 32 + 1 = 32.
    for (size_t k = 1; k < 5; ++k) {
        // The next row comes once more than a second has passed.
        const int taken = steps_until([&] { return credits->rows().size() == k + 1; });
        EXPECT_NEAR(taken, 1000 / int(app->update_step()) + 1, 1) << k;
    }
    for (size_t k = 0; k < 5; ++k) {
        const CreditsScreen::Chunk& row = *credits->rows()[k];
        // Rows stand 90 pixels apart: 50, 140, 230, 320 and 410.
        EXPECT_EQ(row.position.y(), 50.0f + 90.0f * float(k));
        EXPECT_EQ(row.to_the_right, k % 2 == 1);
        ASSERT_NE(row.animation, nullptr);
        // Rows 0, 2 and 4 move left and need a mirrored picture, as the moving picture faces
        // right.
        EXPECT_EQ(row.mirrored_image != nullptr, !row.to_the_right);
    }
    // The fifth row appeared in the last step and has moved once: 900 - 100 * 0.032 = 896.8. The
    // fourth travels the other way and has already left its start at -100.
    EXPECT_EQ(credits->rows()[4]->position.x(), 900.0f - 100.0f * step_seconds());
    EXPECT_GT(credits->rows()[3]->position.x(), -100.0f);
    // Lines 6 and 7 wait until all five rows have left.
    ASSERT_GE(steps_until([&] { return credits->next_line() == 6; }), 0);
    ASSERT_EQ(credits->rows().size(), 1u);
    // The sixth line takes the top place again, so places are counted within a group of five and
    // not over all the lines.
    EXPECT_EQ(credits->rows()[0]->position.y(), 50.0f);
    // After the seventh row has left, the first line starts again.
    ASSERT_GE(steps_until([&] { return credits->next_line() == 1 && credits->rows().size() == 1; }), 0);
    EXPECT_EQ(credits->rows()[0]->text.text(), L"a");
    key(platform::VK_ESCAPE);
    steps(2);
    EXPECT_EQ(top<CreditsScreen>(), nullptr);
}

// The mark itself is not a line, and t4 after it is ignored although it has text. The screen reads
// its lines in the constructor, so it need not be shown.
TEST_F(StartUpScreens, AnEndMarkEndsTheCreditLines) {
    strings_xml = "<root><credits t0=\"a\" t1=\"b\" t2=\"c\" t3=\"%end%\" t4=\"d\"/></root>";
    install();
    CreditsScreen credits(*session);
    EXPECT_EQ(credits.lines(), (std::vector<std::wstring>{L"a", L"b", L"c"}));
}
