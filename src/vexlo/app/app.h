#pragma once
// The GUI layer's application object, between the framework's application
// and the program's. It adds the two configuration files, read and completed
// at start-up and written back; the game clock, fixed steps (33 ms by
// default) run after every framework update that drive the screen system;
// the input queue, the window's mouse and keyboard messages handed to the
// screen system in the first step of the next tick; the GUI layer's resource
// manager in place of the framework's; and the registry of property managers.
// The program's class supplies the screen system and the finishing test.
#include <cstdint>
#include <memory>
#include <string>

#include "kavo/app/kavo_app_base.h"
#include "tarvo/player_file.h"

namespace tarvo::vexlo {

class ResourceManager;
class ScreenSystem;
struct App_Impl_;
struct StartUpConfiguration;

class App : public Kavo::KavoAppBase {
public:
    App();
    ~App() override;

    // Configuration files, the game step, the framework's initialisation (which
    // makes the window), the screen system, the visual holders editor and the
    // two property managers.
    void Init() override;
    // The framework's window, then hover tracking; a windowed window is centred on the desktop.
    void MakeWindow() override;
    // The framework's update, then one tick of the game clock; an application
    // inactive for over 5 s sleeps 10 ms per pass. Always true.
    bool UpdateApp() override;
    // Passes each message on to the framework's procedure, then queues the
    // screens' input (see app.cpp).
    bool WindowProc(const platform::WindowMessage& message) override;
    // While a demo is recorded or played the game clock follows the
    // framework's updates (each moves it by the framework's frame time, and
    // the due steps run at once) and the screens' input is the demo's own
    // (DemoInput), so that a replay steps the screens with the same input at
    // the same updates as its recording. Hovers then reach no screen.
    void UpdateFrames() override;
    // Outside demos, a loop whose player has not touched mouse or keys for a second sleeps on to
    // the game clock's next step: the screens change only at steps, and the framework's updates
    // between them then run back to back before the step, each as before. Each wake-up the loop
    // spares costs the system more than the updates themselves. While the player acts, and in demos
    // (whose clock follows the updates), 0: input is answered at the framework's pace.
    uint32_t IdleOversleepMs(uint32_t nextUpdateMs) override;
    void DemoInput(uint32_t message, uint64_t wParam, int64_t lParam) override;

    // True when the application should shut down; asked after every tick.
    virtual bool is_finished() = 0;
    // The screen system the clock drives; asked once, by Init.
    virtual ScreenSystem* screen_system() = 0;
    // False swallows a close request of the window.
    virtual bool can_close() { return true; }

    ScreenSystem* impl_screen_system() const;
    ResourceManager* resource_manager() const;
    // File names of the two property managers that Init registers.
    void set_properties_file(const std::string& file);
    void set_language_properties_file(const std::string& file);
    // Effective only before the configuration paths are first worked out.
    void set_config_name(const std::string& name);
    // The game step in milliseconds; the setter adds 1 as Init does.
    uint64_t update_step() const;
    void set_update_step(uint64_t ms);
    // Ticks per second.
    float frame_rate() const;
    // What Init made of the configuration files (config.h).
    const StartUpConfiguration& start_up_configuration() const;
    // Writes the player's options: called where the program shuts down, while
    // it can still tell of a failure; the application's end writes them only
    // when nothing did. Nothing is written over a damaged file that could not
    // be kept aside.
    SaveResult save_options();
    // One tick of the game clock: at most 5 steps of the time since the last.
    void tick();

private:
    std::unique_ptr<App_Impl_> impl_;
};

// The configuration files (worked out once, on first use): the application
// file and the fall-back user file in the program's "config\" folder, the
// user file in the per-user product folder.
const std::string& app_config_path();
const std::string& module_user_config_path();
const std::string& user_config_path();
// Lets the paths be worked out again on next use (a test's program in another folder).
void forget_config_paths();

// The game step for "app/@dt" in seconds: whole milliseconds plus 1.
uint64_t game_step_ms(float seconds);

// Whether the animations that advance only in steps after a frame showed them
// wait for frames. Not while a demo is recorded or played: a replay draws at
// other moments than its recording did (headless, hardly at all), so there
// they step on regardless, in both runs alike.
bool animations_wait_for_frames();

} // namespace tarvo::vexlo
