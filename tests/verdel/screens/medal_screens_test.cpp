/*
 * Tests the screen that presents a newly gained medal and the trophy room that lists all medals.
 * The fixture starts a game with a filled medal list, and each test sets medal levels and "new"
 * flags by hand before it builds a screen, because the screens read them in their constructors.
 * One group steps the medal animation directly or through the screen stack, another drains the
 * queue of gained medals, and the rest check the room's pictures, tooltips, sparkles and
 * background. Pictures and properties must likewise be in place before the screen under test is
 * built.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "kavo/app/dd_interface.h"
#include "platform/crt_random.h"
#include "support/raw_file.h"
#include "vexlo/gui/text_tooltip.h"
#include "verdel/progress/medal.h"
#include "verdel/screens/gain_medal_screen.h"
#include "verdel/screens/screen_fixture.h"
#include "verdel/screens/trophy_room_screen.h"
#include "vexlo/support/particle_fixtures.h"

using namespace tarvo::verdel;

namespace {

struct MedalScreens : ScreenFixture {
    MedalScreens() {
        app->set_update_step(32);
        strings_xml = R"(<root><medals dragon_medal_3="Dragon friend"/></root>)";
        // A steady sparkle effect from the skin.
        const tarvo::vexlo::ParticleDescription sparkle = steady_description();
        // The effect file is the raw memory image of the description struct, so the buffer has
        // exactly its size and the bytes are copied unchanged.
        std::string bytes(sizeof sparkle, '\0');
        std::memcpy(bytes.data(), &sparkle, sizeof sparkle);
        write_raw("sparkle.psi", bytes);
        add_picture("sparkle.png", 2, 2, 0xFFFFFFFFu);
        skin_xml = R"(<root><particles><trophy-room path="sparkle.png" psi="sparkle.psi"/></particles></root>)";
        start_game();
        // Needs the session's user, so it comes after start_game. It fills the list that medal()
        // searches and that the room test counts as eleven.
        complete_medal_list(session->user()->medals());
    }
    std::shared_ptr<Medal> medal(const std::string& name) { return find_medal(session->user()->medals(), name); }
    // A medal raised to the level by hand, its new flag as given.
    std::shared_ptr<Medal> raised(const std::string& name, int level, bool is_new) {
        std::shared_ptr<Medal> m = medal(name);
        // Raises step by step and never lowers: a medal already at the level skips the loop and
        // only has its flag set. The level must be one that gain_level can reach, or the loop does
        // not end.
        while (m->level() < level)
            m->gain_level();
        m->set_new(is_new);
        return m;
    }
    void set_accelerated(bool on) {
        // Puts a new interface in the app on each call. Call it before building a room, because
        // the sparkles are started or left off during the room's construction.
        app->mDDInterface = std::make_unique<Kavo::DDInterface>(app.get());
        app->mDDInterface->Set3D(on);
    }
};

// Steps of `animate` until the condition holds (at most 1000).
template <class Condition>
int steps_until(GainMedalScreen& screen, Condition done) {
    // A result of 1000 means the condition never came true, so a stuck animation fails the
    // caller's count check instead of hanging the test. A condition that already holds gives 0.
    int count = 0;
    while (!done() && count < 1000) {
        screen.animate(0.033f);
        ++count;
    }
    return count;
}

} // namespace

TEST_F(MedalScreens, TheMedalSettlesThenTheTitleFromEitherSide) {
    add_picture("data/trophy_room/dragon_medal_3", 60, 80, 0xFFFFFFFFu);
    const std::shared_ptr<Medal> dragon = raised("dragon_medal", 3, true);
    // Both sides must give the same step counts: the title starts at -0.5 or 2.5, each 1.5 away
    // from its resting place at 1.0.
    for (const int side : {0, 1}) {
        SCOPED_TRACE(side);
        // Fixes the random draw that picks the side. It has to exist before the screen, which has
        // already chosen its side when the constructor returns.
        const platform::ForcedCrtRand forced({side});
        GainMedalScreen screen(*session, dragon);
        EXPECT_EQ(screen.from_right(), side);
        EXPECT_FLOAT_EQ(screen.text_position(), side == 0 ? -0.5f : 2.5f);
        // The third level's picture and title; the picture hangs just above the window.
        EXPECT_EQ(screen.medal_picture().dimensions(), tarvo::math::Dimensions2<int>(60, 80));
        // Centred on the 800-pixel window: 400 - 60 / 2 = 370. The top at -80 puts the bottom edge
        // of the 80-pixel picture exactly at 0.
        EXPECT_EQ(screen.medal_picture().position(), tarvo::math::Point2<int>(370, -80));
        EXPECT_EQ(screen.medal_text().text(), L"Dragon friend");
        EXPECT_FALSE(screen.back_button().is_visible());

        // The first count covers the medal's fall, the second the title's slide. The back button
        // stays hidden through both and marks the end of the whole animation.
        EXPECT_EQ(steps_until(screen, [&] { return screen.text_phase(); }), 62);
        EXPECT_FALSE(screen.back_button().is_visible());
        EXPECT_EQ(steps_until(screen, [&] { return screen.back_button().is_visible(); }), 48);
        EXPECT_FLOAT_EQ(screen.text_position(), 1.0f);
        // Settled: the picture's bottom at 0.6 of the height, the title centred.
        EXPECT_NEAR(screen.medal_picture().position().y() + 80, 360, 5);
        const auto& text = screen.medal_text();
        EXPECT_EQ(text.position().x() + text.dimensions().width() / 2, 400);
        EXPECT_EQ(text.position().y(), 300 + 120);
    }
}

TEST_F(MedalScreens, EscClosesTheScreenBeforeTheButtonShows) {
    GainMedalScreen screen(*session, raised("bug_kill", 1, true));
    screens().push_modal_screen(&screen);
    // Nine steps are far short of the 62 + 48 animation steps that the test above counts before
    // the button appears.
    steps(9);
    ASSERT_EQ(top<GainMedalScreen>(), &screen);
    EXPECT_FALSE(screen.back_button().is_visible());
    key(platform::VK_ESCAPE);
    step();
    EXPECT_EQ(screens().top_screen(), nullptr);
}

TEST_F(MedalScreens, AQueuedMedalRisesOnceAndOneAtItsLastLevelIsDropped) {
    // Level 2 leaves room for exactly one more rise, so the second queued grant meets a medal
    // already at level 3.
    raised("dragon_medal", 2, false);
    Game& game = session->game();
    game.queue_gained_medal("no_such_medal");
    game.queue_gained_medal("dragon_medal");
    game.queue_gained_medal("dragon_medal"); // a second grant in the same dialog
    ScreenHolder<GainMedalScreen> holder;

    // Each call takes one entry from the queue. The unknown name is used up here without a screen,
    // and the next call reaches the first dragon_medal.
    EXPECT_FALSE(show_gained_medal(*session, holder));
    EXPECT_FALSE(holder);
    EXPECT_TRUE(show_gained_medal(*session, holder));
    ASSERT_TRUE(holder);
    GainMedalScreen* shown = holder.get();
    EXPECT_EQ(medal("dragon_medal")->level(), 3);
    // The medal was prepared with its flag off, so the flag seen here was set by the rise itself.
    EXPECT_TRUE(medal("dragon_medal")->is_new());
    step();
    EXPECT_EQ(top<GainMedalScreen>(), shown);

    // The second grant is dropped: the level stays 3 and the holder keeps the screen it already
    // had. The queue is now empty, and a further call simply returns false.
    EXPECT_FALSE(show_gained_medal(*session, holder));
    EXPECT_EQ(medal("dragon_medal")->level(), 3);
    EXPECT_EQ(holder.get(), shown);
    EXPECT_FALSE(game.has_gained_medal());
    EXPECT_FALSE(show_gained_medal(*session, holder));
}

TEST_F(MedalScreens, AFreshProfileShowsElevenMedalsAtLevelZero) {
    for (const bool accelerated : {false, true}) {
        SCOPED_TRACE(accelerated);
        set_accelerated(accelerated);
        // The picture name is the medal's name plus its level, so a medal at level 0 needs one
        // ending in "_0".
        for (const std::shared_ptr<Medal>& m : session->user()->medals())
            add_picture("data/trophy_room/sized/" + m->name() + "_0", 30, 40, 0xFFFFFFFFu);
        TrophyRoomScreen room(*session, session->user()->medals());
        ASSERT_EQ(room.medals().size(), 11u);
        for (const auto& data : room.medals()) {
            const std::string key = data->medal->name() + "_0";
            EXPECT_EQ(data->image->dimensions(), tarvo::math::Dimensions2<int>(30, 40)) << key;
            // The room also writes the picture's size back to the common properties, as "width;
            // height".
            EXPECT_EQ(common_value("root/trophy_room_screen/medals/" + data->medal->name(), "dimensions"), "30; 40");
            auto tooltip = std::dynamic_pointer_cast<tarvo::vexlo::TextTooltip>(data->image->tooltip());
            ASSERT_NE(tooltip, nullptr);
            // The fixture's strings hold no title for level 0, so the tooltip shows the string's
            // own path. Widening the key character by character works because the names are plain
            // ASCII.
            EXPECT_EQ(tooltip->text(), std::wstring(L"root/medals/@") + std::wstring(key.begin(), key.end()));
            // Sparkles start with acceleration but show only on new medals.
            EXPECT_EQ(data->particles.manager().is_active(), accelerated) << key;
            EXPECT_EQ(data->particles.parent(), nullptr);
        }
        // No background property: the room keeps its size and draws none.
        EXPECT_EQ(room.background(), nullptr);
    }
}

TEST_F(MedalScreens, NewMedalsSparkleForFiveSecondsOnlyWithAcceleration) {
    add_picture("data/trophy_room/sized/bug_kill_2", 30, 40, 0xFFFFFFFFu);

    for (const bool accelerated : {false, true}) {
        SCOPED_TRACE(accelerated);
        set_accelerated(accelerated);
        // Needed on each pass, because building the room clears the flag. On the second pass the
        // medal is already at level 2 and only the flag changes.
        const std::shared_ptr<Medal> bug_kill = raised("bug_kill", 2, true);
        TrophyRoomScreen room(*session, session->user()->medals());
        EXPECT_FALSE(bug_kill->is_new());
        const auto& data = *std::find_if(room.medals().begin(), room.medals().end(),
                                         [](const auto& d) { return d->medal->name() == "bug_kill"; });
        EXPECT_EQ(data->particles.manager().is_active(), accelerated);
        // Being attached to the room's control is what makes an effect visible. Without
        // acceleration even a new medal's effect stays unattached.
        EXPECT_EQ(data->particles.parent(), accelerated ? &room.control() : nullptr);
        for (const auto& other : room.medals())
            if (other != data)
                EXPECT_EQ(other->particles.parent(), nullptr);

        screens().push_modal_screen(&room);
        // Stops with at most 0.05 s left, while the effect must still be running. The two steps
        // after the check cover that remainder and bring the time to exactly 0.
        while (room.particle_time() > 0.05f)
            step();
        EXPECT_EQ(data->particles.manager().is_active(), accelerated);
        steps(2);
        EXPECT_FLOAT_EQ(room.particle_time(), 0.0f);
        EXPECT_FALSE(data->particles.manager().is_active());
        // The room is a local object pushed by its address, so it has to leave the stack before
        // this pass ends.
        screens().pop_screen();
        step();

        // A second visit: no new flag, no sparkles.
        TrophyRoomScreen again(*session, session->user()->medals());
        for (const auto& d : again.medals())
            EXPECT_EQ(d->particles.parent(), nullptr);
    }
}

TEST_F(MedalScreens, TheBackgroundPropertyGivesTheRoomItsPictureAndSize) {
    add_picture("room.jpg", 640, 480, 0xFF102030u);
    // Must be set before the room is built. Without it the room has no background, as the
    // fresh-profile test checks.
    InMemoryPropertyManagers::set(managers.common(), "root/trophy_room_screen", "background", "room.jpg");
    TrophyRoomScreen room(*session, session->user()->medals());
    ASSERT_NE(room.background(), nullptr);
    EXPECT_EQ(room.control().dimensions(), tarvo::math::Dimensions2<int>(640, 480));
    // Enter reaches a screen only through the stack. The same key closes the room once it has been
    // pushed.
    key(platform::VK_RETURN); // not pushed: nothing happens
    screens().push_modal_screen(&room);
    steps(9);
    key(platform::VK_RETURN);
    step();
    EXPECT_EQ(screens().top_screen(), nullptr);
}
