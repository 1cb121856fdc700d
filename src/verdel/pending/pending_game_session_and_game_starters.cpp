// Plain stand-in bodies until the game session and its starters are built.
#include "verdel/model/game_session.h"

#include <stdexcept>

#include "verdel/progress/user.h"

namespace tarvo::verdel {

// Holds the session's state behind impl_, so the accessors and setters below work on one shared
// object. The getters that return references cannot signal absence with null, so game() and
// users() throw logic_error, while saved_games() returns a pointer and answers null. Saving,
// loading and closing change none of this state.
class GameSession::Impl {
public:
    App* app = nullptr;
    std::shared_ptr<User> user;
    bool leave_game = false;
    // Stays -1 until set_pending_load stores another number; load_slot neither reads nor changes
    // it.
    int32_t pending_load = -1;
    // A plain pointer without ownership, so the session does not keep the screen alive.
    vexlo::BasicScreen* return_screen = nullptr;
};

GameSession::GameSession(App* app) : impl_(std::make_unique<Impl>()) { impl_->app = app; }
GameSession::~GameSession() = default;
App* GameSession::app() const { return impl_->app; }
// No game can be loaded yet: asking for it is an error, not a crash.
Game& GameSession::game() const { throw std::logic_error("GameSession::game: no game is loaded"); }
std::shared_ptr<User> GameSession::user() const { return impl_->user; }
UserRegistry& GameSession::users() const { throw std::logic_error("GameSession::users: no profile list yet"); }
SavedGames* GameSession::saved_games() const { return nullptr; }
void GameSession::set_user(std::shared_ptr<User> user) { impl_->user = std::move(user); }
void GameSession::new_or_continue(const std::string&) {}
void GameSession::close_game() {}
void GameSession::save() {}
void GameSession::load_slot(int32_t) {}
void GameSession::show_saved_message() {}
bool GameSession::leave_game_requested() const { return impl_->leave_game; }
void GameSession::set_leave_game(bool leave) { impl_->leave_game = leave; }
int32_t GameSession::pending_load() const { return impl_->pending_load; }
void GameSession::set_pending_load(int32_t number) { impl_->pending_load = number; }
void GameSession::set_return_screen(vexlo::BasicScreen* screen) { impl_->return_screen = screen; }
void GameSession::return_to_screen() {}

// The answer is null for every name, so the result must be checked before it is used.
std::unique_ptr<GameStarter> find_game_starter(const std::string&) { return nullptr; }
bool register_adventure_game_starter() { return false; }

} // namespace tarvo::verdel
