/*
 * Drives a GameSession without a window: the session pushes screens onto the application's screen
 * system, and the tests answer them by calling the screens' own methods, then look at the saved
 * games and files left behind. Pushes and pops are queued, so a screen shows up or goes only after
 * the screen system's update(). The saved games belong to the profile that was set, so set_user()
 * comes before anything that starts, loads or saves a game. The user paths and the resource
 * manager are process-wide, and the fixture resets them around each test.
 */
#include "verdel/model/game_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "kavo/paths.h"
#include "kavo/support/app_environment.h"
#include "platform/host_path.h"
#include "tarvo/io/ifstream.h"
#include "tarvo/paths.h"
#include "vexlo/app/user_paths.h"
#include "verdel/model/adventure_game_starter.h"
#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/model/game_paths.h"
#include "verdel/model/resource_manager.h"
#include "verdel/model/saved_games.h"
#include "verdel/progress/user.h"
#include "verdel/progress/user_registry.h"
#include "verdel/screens/comics_screen.h"
#include "verdel/screens/game_screens.h"
#include "verdel/support/farm_items_fixture.h"
#include "verdel/support/property_managers.h"

using namespace tarvo::verdel;

namespace {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A session of the game's application with its per-user folder in a temporary folder and the
// items document a new game reads in its working folder.
struct Session : ::testing::Test {
    // The user paths are forgotten before anything asks for them, so they are worked out anew for
    // this test's folder. The session comes last because it is given the application and works
    // with it from then on.
    Session() {
        std::filesystem::create_directories("xml/locations");
        write_raw("xml/locations/items.xml", test_items_document);
        tarvo::vexlo::reset_user_paths();
        app = std::make_unique<App>();
        managers = std::make_unique<InMemoryPropertyManagers>();
        Kavo::SetAppDataSubFolder("\\Tarvo\\Verdel\\");
        // The game's image cache of this test's application (the world map reads it).
        ResourceManager::set_instance(std::make_shared<ResourceManager>());
        session = std::make_unique<GameSession>(app.get());
    }
    // The session goes first: its destructor writes the profile, which needs the application and
    // the paths still in place. The resource manager and the user paths are no members, so
    // destroying the fixture alone would leave them to the next test.
    ~Session() override {
        session.reset();
        ResourceManager::set_instance(nullptr);
        managers.reset();
        app.reset();
        tarvo::vexlo::reset_user_paths();
    }

    // Carries out the queued requests before looking, since a screen just pushed is not on top
    // until then. The result is null both for an empty stack and for a top screen of another type.
    template <class Screen>
    Screen* top_screen() {
        app->farm_screen_system().update();
        return dynamic_cast<Screen*>(app->farm_screen_system().top_screen());
    }

    AppEnvironment environment;
    // Has to stay below environment, whose folder its initialiser reads.
    tarvo::ScopedModuleFilePath program{environment.dir.path() + "/program/verdel"};
    std::unique_ptr<App> app;
    std::unique_ptr<InMemoryPropertyManagers> managers;
    std::unique_ptr<GameSession> session;
};

} // namespace

TEST(GameStarters, AdventureIsRegisteredBeforeMainAndOtherModesAreNot) {
    // Nothing in this test has registered the mode yet, so finding it shows that the registration
    // ran during static initialisation. An unknown mode gives null and does not throw.
    EXPECT_NE(dynamic_cast<AdventureGameStarter*>(find_game_starter("adventure").get()), nullptr);
    EXPECT_EQ(find_game_starter("arcade"), nullptr);
    // Registering again replaces the creator; the mode still has one.
    EXPECT_TRUE(register_adventure_game_starter());
    EXPECT_NE(find_game_starter("adventure"), nullptr);
}

TEST_F(Session, WithoutAProfileNothingStartsAndNothingIsWritten) {
    EXPECT_FALSE(session->has_user());
    EXPECT_EQ(session->saved_games(), nullptr);
    session->new_or_continue("adventure");
    session->load_slot(1);
    session->save();
    EXPECT_TRUE(app->is_finished());
    // Without a game there is no null to test for here: game() throws, while saved_games() returns
    // null. Callers have to ask first.
    EXPECT_THROW(session->game(), std::logic_error);
    EXPECT_FALSE(std::filesystem::exists(platform::host_path(profiles_dir())));
}

TEST_F(Session, AProfileGetsItsSavedGamesAndANullProfileDropsThem) {
    session->set_user(std::make_shared<User>("Ann", "3"));
    ASSERT_NE(session->saved_games(), nullptr);
    // The folder is named after the profile's second argument, "3", not after the player's name.
    EXPECT_EQ(session->saved_games()->folder(), profiles_dir() + "/3");
    // The logs and the player's boxes show it with one kind of slash.
    EXPECT_EQ(session->saved_games()->folder().find('\\'), std::string::npos) << session->saved_games()->folder();
    session->set_user(nullptr);
    EXPECT_EQ(session->saved_games(), nullptr);
}

TEST_F(Session, TheProfilesOlderPlaceIsCopiedOnceAndKept) {
    const std::filesystem::path old_file = platform::host_path(old_profiles_dir() + "/4/adventure.game");
    const std::filesystem::path new_file = platform::host_path(profiles_dir() + "/4/adventure.game");
    std::filesystem::create_directories(old_file.parent_path());
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // set_user() looks for them.
    std::ofstream(old_file, std::ios::binary) << "old";
    // Setting the profile is what triggers the copy, from the older folder to the new one under
    // the same id. The old file has to survive, so it is a copy and not a move.
    session->set_user(std::make_shared<User>("Bob", "4"));
    EXPECT_EQ(read_file(new_file), "old");
    EXPECT_TRUE(std::filesystem::exists(old_file));

    // The new place now has the file: a second profile set copies nothing over it.
    std::ofstream(new_file, std::ios::binary) << "played on";
    session->set_user(std::make_shared<User>("Bob", "4"));
    EXPECT_EQ(read_file(new_file), "played on");
}

TEST_F(Session, DestroyedWithAProfileButNoGameItWritesTheProfile) {
    auto user = std::make_shared<User>("Cid", "7");
    user->add_played_mode("adventure");
    session->set_user(user);
    // set_user() alone writes nothing: the file appears when the session is destroyed. The
    // fixture's destructor then resets an already empty pointer, which does nothing.
    const std::string file = session->users().user_file_path("7");
    EXPECT_FALSE(std::filesystem::exists(platform::host_path(file)));
    session.reset();
    ASSERT_TRUE(std::filesystem::exists(platform::host_path(file)));

    // A fresh profile with the same name and id, so the played mode can only have come from the
    // file.
    User read("Cid", "7");
    tarvo::io::IFStream in(file.c_str());
    read_user(in, read);
    EXPECT_FALSE(read.is_new_mode("adventure"));
}

TEST_F(Session, FlowStateAndTheReturnScreen) {
    EXPECT_FALSE(session->leave_game_requested());
    // -1 means that no load is waiting. 0 could not serve for that, as it is itself a save number:
    // load_slot(0) brings back the autosave.
    EXPECT_EQ(session->pending_load(), -1);
    session->set_leave_game(true);
    session->set_pending_load(3);
    EXPECT_TRUE(session->leave_game_requested());
    EXPECT_EQ(session->pending_load(), 3);

    // Without a return screen nothing is queued.
    session->return_to_screen();
    EXPECT_TRUE(app->farm_screen_system().has_no_requests());

    tarvo::vexlo::BasicScreen menu(app->farm_screen_system(), "");
    tarvo::vexlo::BasicScreen above(app->farm_screen_system(), "");
    app->farm_screen_system().push_screen(&menu);
    app->farm_screen_system().push_screen(&above);
    // The return screen lies below another one. Going back takes away what is above it and does
    // not push it a second time.
    session->set_return_screen(&menu);
    session->return_to_screen();
    EXPECT_EQ(top_screen<tarvo::vexlo::BasicScreen>(), &menu);
    EXPECT_FALSE(app->farm_screen_system().contains(&above));
    // Both screens are locals that the system knows by address, so they have to leave it before
    // this function ends. The pop is only queued; update() carries it out.
    app->farm_screen_system().pop_all_screens();
    app->farm_screen_system().update();
}

TEST_F(Session, TheSavedMessageIsAModalScreen) {
    // The message needs neither a profile nor a game; none has been set here.
    session->show_saved_message();
    const MessageScreen* message = top_screen<MessageScreen>();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->is_modal());
    // Without a strings file the key stands for its text.
    EXPECT_EQ(message->text(), L"root/save_slot/@successfully_saved");
}

TEST_F(Session, ANewGameAsksTheDifficultyAndIsSavedOnceItIsChosen) {
    session->set_user(std::make_shared<User>("Dee", "1"));
    SavedGames& saves = *session->saved_games();
    ASSERT_FALSE(saves.has_autosave("adventure"));
    // No autosave: no choice, the difficulty screen at once.
    session->new_or_continue("adventure");
    auto* difficulty = top_screen<SelectDifficultScreen>();
    ASSERT_NE(difficulty, nullptr);
    EXPECT_TRUE(difficulty->is_modal());
    // The game already exists while the difficulty is being asked, but it has not been saved.
    // Leaving at this point gives no autosave, so the next start asks for the difficulty again
    // instead of offering to continue.
    ASSERT_TRUE(saves.has_game());
    EXPECT_EQ(session->game().session(), session.get());
    EXPECT_FALSE(saves.has_autosave("adventure"));

    // This one call sets the difficulty, writes the autosave, marks the mode as played in the
    // profile and opens the map. The score table's file is named after the chosen level: 1 gives
    // adventure_hardcore, 0 would give adventure_casual.
    difficulty->choose(1);
    EXPECT_EQ(session->game().difficulty(), 1);
    EXPECT_TRUE(saves.has_autosave("adventure"));
    EXPECT_TRUE(std::filesystem::exists(platform::host_path(high_score_path("adventure_hardcore"))));
    EXPECT_NE(top_screen<ComicsScreen>(), nullptr) << "the map, opening with its first comics";
    EXPECT_FALSE(session->user()->is_new_mode("adventure"));
}

TEST_F(Session, TheChoiceBetweenNewAndContinue) {
    enum class Answer { back, carry_on, start_anew };
    struct Case {
        Answer answer;
        bool loaded;       // a game is loaded afterwards
        bool asks_level;   // the difficulty screen comes up
    };
    for (const Case& answer : {Case{Answer::back, false, false}, Case{Answer::carry_on, true, false},
                               Case{Answer::start_anew, true, true}}) {
        SCOPED_TRACE(int(answer.answer));
        session->set_user(std::make_shared<User>("Eve", "2"));
        // The reference is taken again in each round, after set_user(): the saved games go with
        // the profile and must not be kept across a change of it.
        SavedGames& saves = *session->saved_games();
        // Leaves an autosave on disk but no open game, so that has_game() further down tells the
        // effect of the answer alone.
        saves.new_game("adventure");
        saves.save();
        saves.close();
        ASSERT_TRUE(saves.has_autosave("adventure"));

        session->new_or_continue("adventure");
        auto* choice = top_screen<NewOrContinueGameScreen>();
        ASSERT_NE(choice, nullptr);
        EXPECT_TRUE(choice->is_modal());
        switch (answer.answer) {
        case Answer::back: choice->on_return(); break;
        case Answer::carry_on: choice->on_continue_game(); break;
        case Answer::start_anew:
            // With an autosave present, a new game first asks for confirmation in a message on top
            // of the choice. The yes given there is what starts it.
            choice->on_new_game();
            ASSERT_NE(top_screen<MessageScreen>(), nullptr);
            top_screen<MessageScreen>()->answer(MessageScreen::yes);
            app->farm_screen_system().update();
            break;
        }
        // For a new game this is already true while the difficulty screen is still up.
        EXPECT_EQ(saves.has_game(), answer.loaded);
        if (answer.asks_level)
            EXPECT_NE(top_screen<SelectDifficultScreen>(), nullptr);
        else if (answer.loaded)
            EXPECT_NE(top_screen<ComicsScreen>(), nullptr) << "the map, opening with its first comics";
        else
            EXPECT_EQ(top_screen<tarvo::vexlo::BasicScreen>(), nullptr);
        // Empties the stack for the next answer. Without it the screens of this round would still
        // be there when the next choice is looked for.
        app->farm_screen_system().pop_all_screens();
        app->farm_screen_system().update();
    }
}

// Save number 0 is the autosave and number n is slot n - 1: save_slot(0) writes what load_slot(1)
// reads. The two saves get different difficulties, so taking one for the other would show.
TEST_F(Session, LoadingASaveNumberContinuesWithoutAskingTheDifficulty) {
    session->set_user(std::make_shared<User>("Fay", "5"));
    SavedGames& saves = *session->saved_games();
    saves.new_game("adventure");
    saves.game()->set_difficulty(1);
    ASSERT_TRUE(saves.save_slot(0));
    // Changed only after the slot was written: the slot keeps 1 and the autosave gets 0.
    saves.game()->set_difficulty(0);
    saves.save();
    saves.close();

    for (const int32_t number : {1, 0}) {
        SCOPED_TRACE(number);
        session->load_slot(number);
        ASSERT_TRUE(saves.has_game());
        EXPECT_EQ(session->game().difficulty(), number == 1 ? 1 : 0);
        EXPECT_NE(top_screen<ComicsScreen>(), nullptr) << "the map, opening with its first comics";
        app->farm_screen_system().pop_all_screens();
        app->farm_screen_system().update();
    }
    // A save number without a file leaves no game.
    session->load_slot(3);
    EXPECT_FALSE(saves.has_game());
    EXPECT_TRUE(app->is_finished());
}
