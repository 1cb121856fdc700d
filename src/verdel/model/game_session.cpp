/*
 * Keeps together the current user, that user's saved games and the starter of the running game,
 * and moves the player between them. set_user() comes first, because it makes the saved games that
 * starting, loading and saving work on. new_or_continue() then starts a new game or asks through a
 * modal screen, and both ways, like load_slot(), end in run_loaded_game(). Screens are handed to
 * the application's screen system as plain pointers, so the session holds on to the choice and
 * message screens it makes.
 */
#include "verdel/model/game_session.h"

#include <stdexcept>

#include "tarvo/file_system.h"
#include "tarvo/logger.h"
#include "vexlo/resources/skin.h"
#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/model/file_notices.h"
#include "verdel/model/game_paths.h"
#include "verdel/model/saved_games.h"
#include "verdel/progress/user.h"
#include "verdel/progress/user_registry.h"
#include "verdel/screens/game_screens.h"
#include "verdel/screens/screen_holder.h"

namespace tarvo::verdel {

namespace {

// The only mode saves are loaded for.
const std::string saves_mode = "adventure";

} // namespace

class GameSession::Impl {
public:
    Impl(App* app, GameSession* owner) : app(app), owner(owner) {}

    void start_game(const std::string& mode, bool new_game);
    void on_new_or_continue(const std::string& mode, NewOrContinueGameScreen::Result result);
    // The loaded game joins the session and the mode's starter starts it.
    void run_loaded_game(const std::string& mode, bool new_game);
    // The file notices waiting, in one message over the top screen, once no other message shows;
    // they leave the queue when the player has seen that message.
    void show_file_notices();

    App* app;
    // Null while no user is set; replaced as a whole when the user changes.
    std::unique_ptr<SavedGames> saved_games;
    std::shared_ptr<User> user;
    UserRegistry users;
    std::shared_ptr<NewOrContinueGameScreen> choice_screen;
    std::unique_ptr<GameStarter> starter;
    ScreenHolder<MessageScreen> message_screen;
    // Not owned: whoever sets it keeps the screen alive for as long as return_to_screen() may push
    // it.
    vexlo::BasicScreen* return_screen = nullptr;
    bool leave_game = false;
    bool start_up_over = false;
    // Only stored and handed back by the session; load_slot() does not look at it.
    int32_t pending_load = -1;
    GameSession* owner;
};

void GameSession::Impl::show_file_notices() {
    if (!start_up_over || !has_file_notices())
        return;
    vexlo::ScreenSystem& screens = app->farm_screen_system();
    // Waits for a later call when there is no screen to lie over, when screen requests are
    // pending, or when the session's own message is still up. Without the last check the same
    // notices, still queued until seen, would be shown again.
    if (screens.is_empty() || !screens.has_no_requests() || (message_screen && screens.contains(message_screen.get())))
        return;
    std::wstring text;
    std::vector<uint64_t> shown;
    // Texts are joined by one space, so "A" and "B" become "A B"; the numbers are collected
    // alongside so that exactly these notices are marked as seen, not ones that arrive later.
    for (const FileNotice& notice : waiting_file_notices()) {
        text += (text.empty() ? L"" : L" ") + notice.text;
        shown.push_back(notice.number);
    }
    // Must come before the next step, since show_message() makes the screen that the seen handler
    // is set on.
    owner->show_message(std::move(text));
    // Queued until then: a game that ends first tells them in the box at exit.
    message_screen->set_on_seen([shown = std::move(shown)] { file_notices_seen(shown); });
}

void GameSession::Impl::start_game(const std::string& mode, bool new_game) {
    if (new_game)
        saved_games->new_game(mode);
    else
        saved_games->load_autosave(mode);
    run_loaded_game(mode, new_game);
}

void GameSession::Impl::run_loaded_game(const std::string& mode, bool new_game) {
    if (!saved_games->has_game())
        return; // the autosave could not be read: the screens stay as they are
    // The game gets its session before the starter runs, as the starter is given the same session
    // and may reach the game through it.
    saved_games->game()->attach(owner);
    // The starter stays in the session after start() returns, until another game is run or
    // load_slot() drops it. A mode without a starter leaves the game loaded and attached but not
    // started.
    starter = find_game_starter(mode);
    if (starter)
        starter->start(*owner, new_game);
}

void GameSession::Impl::on_new_or_continue(const std::string& mode, NewOrContinueGameScreen::Result result) {
    switch (result) {
    case NewOrContinueGameScreen::new_game: start_game(mode, true); break;
    case NewOrContinueGameScreen::continue_game: start_game(mode, false); break;
    case NewOrContinueGameScreen::cancel: break;
    default:
        // A broken screen must not end the program: the answer counts as cancel.
        default_error_channel.entry() << "Unknown new_or_continue_game_result " << int32_t(result)
                                      << "; taken as cancel" << std::endl;
        break;
    }
}

GameSession::GameSession(App* app) : impl_(std::make_unique<Impl>(app, this)) {
    // The teller captures this session, so the destructor takes it away again. With a null app
    // there is nothing to register with.
    if (app != nullptr)
        app->set_file_notice_teller([this] { impl_->show_file_notices(); });
}

GameSession::~GameSession() {
    // Saved first, while the user and the saved games still exist; the members go only after this
    // body.
    save();
    if (impl_->app != nullptr)
        impl_->app->set_file_notice_teller({});
}

App* GameSession::app() const { return impl_->app; }
Game& GameSession::game() const {
    // Callers that may run without a game ask saved_games() and has_game() first, as this throws
    // instead of answering null.
    if (!impl_->saved_games || !impl_->saved_games->has_game())
        throw std::logic_error("GameSession::game: no game is loaded");
    return *impl_->saved_games->game();
}
std::shared_ptr<User> GameSession::user() const { return impl_->user; }
UserRegistry& GameSession::users() const { return impl_->users; }
SavedGames* GameSession::saved_games() const { return impl_->saved_games.get(); }

// A null user drops the saved games too, which makes the later calls that need them return early.
// save() is not called here for the user being replaced.
void GameSession::set_user(std::shared_ptr<User> user) {
    impl_->user = std::move(user);
    if (!impl_->user) {
        impl_->saved_games.reset();
        return;
    }
    const std::string& folder = impl_->user->folder();
    // Done before SavedGames is made for the same folder, so that a save lying only in the older
    // place is already there when it looks.
    with_older_place_copy(profiles_dir() + "/" + folder + "/" + saves_mode + ".game",
                          old_profiles_dir() + "/" + folder + "/" + saves_mode + ".game");
    impl_->saved_games = std::make_unique<SavedGames>(profiles_dir() + "/" + folder);
}

void GameSession::new_or_continue(const std::string& mode) {
    if (!impl_->saved_games)
        return;
    // With no autosave there is nothing to continue, so the new game starts without asking.
    if (!impl_->saved_games->has_autosave(mode)) {
        impl_->start_game(mode, true);
        return;
    }
    // The answer comes after this method has returned, so the handler keeps a copy of the mode and
    // a pointer to the Impl, not references to locals.
    Impl* impl = impl_.get();
    impl_->choice_screen = std::make_shared<NewOrContinueGameScreen>(
        *this, [impl, mode](NewOrContinueGameScreen::Result result) { impl->on_new_or_continue(mode, result); });
    impl_->app->farm_screen_system().push_modal_screen(impl_->choice_screen.get());
}

void GameSession::close_game() {
    // Has to precede close(), while the game is still there to be written.
    save();
    if (impl_->saved_games)
        impl_->saved_games->close();
}

void GameSession::save() {
    // Without a user there is no profile to write and, by set_user(), no saved games either.
    if (!impl_->user)
        return;
    impl_->users.save_user(*impl_->user);
    if (impl_->saved_games)
        impl_->saved_games->save();
}

void GameSession::load_slot(int32_t number) {
    if (!impl_->saved_games)
        return;
    // Belongs to the game being left, so it goes before another one is loaded in its place.
    impl_->starter.reset();
    // Slots count from 1 here and from 0 in SavedGames: 3 loads index 2, while 0 or a negative
    // number loads the autosave.
    if (number > 0)
        impl_->saved_games->load_slot(saves_mode, number - 1);
    else
        impl_->saved_games->load_autosave(saves_mode);
    impl_->run_loaded_game(saves_mode, false);
}

void GameSession::show_saved_message() {
    const vexlo::Skin* skin = vexlo::skin();
    const std::string key = "root/save_slot/@successfully_saved";
    // Without a skin the key itself is shown; widening it character by character is enough because
    // it is plain ASCII.
    show_message(skin ? skin->text(key) : std::wstring(key.begin(), key.end()));
}

void GameSession::show_message(std::wstring text) {
    // The holder owns the screen and the screen system gets its address. The empty handler means
    // that the player's answer changes nothing.
    impl_->app->farm_screen_system().push_modal_screen(
        &impl_->message_screen.emplace<MessageScreen>(*impl_->app, 0, std::move(text), [](int32_t) {}));
}

// Opens the way for show_file_notices(); nothing sets the flag back, so one call lasts for the
// session.
void GameSession::end_start_up() { impl_->start_up_over = true; }

bool GameSession::leave_game_requested() const { return impl_->leave_game; }
void GameSession::set_leave_game(bool leave) { impl_->leave_game = leave; }
int32_t GameSession::pending_load() const { return impl_->pending_load; }
void GameSession::set_pending_load(int32_t number) { impl_->pending_load = number; }
void GameSession::set_return_screen(vexlo::BasicScreen* screen) { impl_->return_screen = screen; }

void GameSession::return_to_screen() {
    if (!impl_->return_screen)
        return;
    vexlo::ScreenSystem& screens = impl_->app->farm_screen_system();
    // The stack is emptied first, leaving the return screen as the only one on it.
    screens.pop_all_screens();
    screens.push_screen(impl_->return_screen);
}

} // namespace tarvo::verdel
