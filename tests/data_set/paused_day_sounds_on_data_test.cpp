// The sounds of a farm day on the built data set stand still with the day: a pest eating a
// plant loops its attack sound while the day runs, and the mix is silent under the game menu
// and the pause a focus loss brings, until the day goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "data_set/game_screens_fixture.h"
#include "kavo/sound/music_interface.h"
#include "platform/audio/sound_device.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/bug_behaviour.h"
#include "verdel/farm/farm.h"
#include "verdel/model/game.h"
#include "verdel/screens/game_menu_screen.h"
#include "verdel/screens/game_screen.h"
#include "verdel/screens/pause_screen.h"

namespace verdel = tarvo::verdel;
namespace audio = platform::audio;

namespace {

constexpr int escape_key = 27;
constexpr int space_key = 32;

class PausedDaySounds : public GameScreensFixture {
protected:
    PausedDaySounds() : game(start_game()) {
        setenv("VERDEL_HEADLESS", "1", 1);
        EXPECT_EQ(audio::SoundDevice::create(device), audio::DS_OK);
        // Only the effects are listened to here.
        app->mMusicInterface = std::make_unique<Kavo::MusicInterface>();
        app->mSoundManager->SetVolume(1.0);
        game.set_location("location_1");
        game.enter_town();
        push_backdrop();
        game.enter_farm();
        game.tutorials().set_enabled(false);
        session->user()->add_shown_hint("first_flower");
        verdel::Farm& farm = *game.current_farm();
        // One bed with one plant: the pest has one target, with room around it to stand.
        EXPECT_FALSE(farm.uninstalled_ridges().empty());
        EXPECT_TRUE(farm.install_ridge(farm.uninstalled_ridges().front()));
        EXPECT_TRUE(plant_on_farm(game, "romashka"));
    }

    // Game steps without drawing: only the sound is looked at, and drawing is most of a step's cost.
    void run(int count) {
        for (int i = 0; i < count; ++i) {
            screens().update();
            clock.advance_ms(app->update_step());
        }
    }

    // The loudest sample of the mix over the next `count` steps.
    int loudest_over_steps(int count) {
        device->start_capture(size_t(count) * app->update_step() * audio::kOutputRate / 1000);
        run(count);
        int loudest = 0;
        for (int16_t sample : device->captured_frames())
            loudest = std::max(loudest, std::abs(int(sample)));
        return loudest;
    }

    verdel::Game& game;
    std::unique_ptr<audio::SoundDevice> device;
};

} // namespace

TEST_F(PausedDaySounds, APestsLoopStopsUnderTheGameMenuAndThePauseAndComesBackWithTheDay) {
    verdel::GameScreen day(*session);
    ASSERT_TRUE(start_day(day));
    verdel::Farm& farm = *game.current_farm();
    const std::shared_ptr<verdel::Bug> pest = farm.add_bug("beetle", {420, 360}); // free ground mid-field
    ASSERT_NE(pest, nullptr);
    // Set down beside a plant and eating at once, as a pest that rises there is: no walk to wait for.
    ASSERT_TRUE(pest->behaviour().appear_at_target());
    pest->behaviour().set_holding(false);
    ASSERT_TRUE(pest->behaviour().is_attacking());
    run(40); // the day's own first sounds are over
    EXPECT_GT(loudest_over_steps(20), 1000) << "the pest eats with its looping sound";

    key(escape_key);
    ASSERT_NE(day.game_menu(), nullptr);
    run(20); // the menu's own sounds are over
    EXPECT_EQ(loudest_over_steps(40), 0) << "under the game menu the day is silent";
    ASSERT_TRUE(pest->behaviour().is_attacking());

    day.game_menu()->on_back();
    run(2);
    ASSERT_EQ(day.game_menu(), nullptr);
    EXPECT_GT(loudest_over_steps(20), 1000) << "the day goes on, and its pest's sound with it";

    app->LostFocus();
    step();
    ASSERT_NE(day.pause_screen(), nullptr);
    steps(20); // the pause comes in with a fade that runs as it is drawn
    EXPECT_EQ(loudest_over_steps(40), 0) << "the pause after a focus loss is silent";
    key(space_key);
    steps(20);
    EXPECT_GT(loudest_over_steps(20), 1000) << "the day goes on after the pause";
}
