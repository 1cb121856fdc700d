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
#include "tarvo/vexlo/user_paths.h"
#include "verdel/model/adventure_game_starter.h"
#include "verdel/model/app.h"
#include "verdel/model/game_paths.h"
#include "verdel/model/saved_games.h"
#include "verdel/progress/user.h"
#include "verdel/progress/user_registry.h"
#include "verdel/screens/game_screens.h"
#include "verdel/support/property_managers.h"

using namespace tarvo::verdel;

namespace {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A session of the game's application with its per-user folder in a temporary folder.
struct Session : ::testing::Test {
    Session() {
        tarvo::vexlo::reset_user_paths();
        app = std::make_unique<App>();
        managers = std::make_unique<InMemoryPropertyManagers>();
        Kavo::SetAppDataSubFolder("\\Tarvo\\Verdel\\");
        session = std::make_unique<GameSession>(app.get());
    }
    ~Session() override {
        session.reset();
        managers.reset();
        app.reset();
        tarvo::vexlo::reset_user_paths();
    }

    template <class Screen>
    Screen* top_screen() {
        app->farm_screen_system().update();
        return dynamic_cast<Screen*>(app->farm_screen_system().top_screen());
    }

    AppEnvironment environment;
    tarvo::ScopedModuleFilePath program{environment.dir.path() + "/program/verdel"};
    std::unique_ptr<App> app;
    std::unique_ptr<InMemoryPropertyManagers> managers;
    std::unique_ptr<GameSession> session;
};

} // namespace

TEST(GameStarters, AdventureIsRegisteredBeforeMainAndOtherModesAreNot) {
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
    EXPECT_THROW(session->game(), std::logic_error);
    EXPECT_FALSE(std::filesystem::exists(platform::host_path(profiles_dir())));
}

TEST_F(Session, AProfileGetsItsSavedGamesAndANullProfileDropsThem) {
    session->set_user(std::make_shared<User>("Ann", "3"));
    ASSERT_NE(session->saved_games(), nullptr);
    EXPECT_EQ(session->saved_games()->folder(), profiles_dir() + "/3");
    session->set_user(nullptr);
    EXPECT_EQ(session->saved_games(), nullptr);
}

TEST_F(Session, TheProfilesOlderPlaceIsCopiedOnceAndKept) {
    const std::filesystem::path old_file = platform::host_path(old_profiles_dir() + "/4/adventure.game");
    const std::filesystem::path new_file = platform::host_path(profiles_dir() + "/4/adventure.game");
    std::filesystem::create_directories(old_file.parent_path());
    std::ofstream(old_file, std::ios::binary) << "old";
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
    const std::string file = session->users().user_file_path("7");
    EXPECT_FALSE(std::filesystem::exists(platform::host_path(file)));
    session.reset();
    ASSERT_TRUE(std::filesystem::exists(platform::host_path(file)));

    User read("Cid", "7");
    tarvo::io::IFStream in(file.c_str());
    read_user(in, read);
    EXPECT_FALSE(read.is_new_mode("adventure"));
}

TEST_F(Session, FlowStateAndTheReturnScreen) {
    EXPECT_FALSE(session->leave_game_requested());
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
    session->set_return_screen(&menu);
    session->return_to_screen();
    EXPECT_EQ(top_screen<tarvo::vexlo::BasicScreen>(), &menu);
    EXPECT_FALSE(app->farm_screen_system().contains(&above));
    app->farm_screen_system().pop_all_screens();
    app->farm_screen_system().update();
}

TEST_F(Session, TheSavedMessageIsAModalScreen) {
    session->show_saved_message();
    const MessageScreen* message = top_screen<MessageScreen>();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->is_modal());
    // Without a strings file the key stands for its text.
    EXPECT_EQ(message->text(), L"root/save_slot/@successfully_saved");
}
