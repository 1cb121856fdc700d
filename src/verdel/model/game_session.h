#pragma once
// The game flow object every screen receives: the application, the current
// profile and the profile list, the saved games and the loaded game, and the
// requests screens pass down the stack to the main menu.
#include <memory>
#include <string>

namespace tarvo::vexlo {
class BasicScreen;
}

namespace tarvo::verdel {

class App;
class Game;
class SavedGames;
class User;
class UserRegistry;

class GameSession {
public:
    explicit GameSession(App* app);
    // Saves the running game first.
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    App* app() const;
    // The loaded game; valid only while a profile is set and a game is loaded.
    Game& game() const;
    std::shared_ptr<User> user() const;
    UserRegistry& users() const;
    SavedGames* saved_games() const;
    bool has_user() const { return user() != nullptr; }
    void set_user(std::shared_ptr<User> user);

    void new_or_continue(const std::string& mode);
    void close_game();
    void save();
    // Save numbers: 0 the autosave of the mode, 1 to 5 the slots.
    void load_slot(int32_t number);
    void show_saved_message();
    // A message box with an OK button over whatever screen is on top.
    void show_message(std::wstring text);
    // The start-up screens (logos, loading) are over: the file notices waiting show from the next
    // update on. Shown over those screens, a notice would take the place their end pops.
    void end_start_up();

    bool leave_game_requested() const;
    void set_leave_game(bool leave);
    int32_t pending_load() const;
    void set_pending_load(int32_t number);
    void set_return_screen(vexlo::BasicScreen* screen);
    void return_to_screen();

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Starts games of one mode.
class GameStarter {
public:
    virtual ~GameStarter() = default;
    virtual void start(GameSession& session, bool new_game) = 0;
};

// A new starter of the mode, or null.
std::unique_ptr<GameStarter> find_game_starter(const std::string& mode);
bool register_adventure_game_starter();

} // namespace tarvo::verdel
