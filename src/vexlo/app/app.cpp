#include "vexlo/app/app.h"

#include <cfenv>
#include <optional>
#include <vector>

#include "kavo/app/dd_interface.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/video/desktop_mode.h"
#include "platform/window.h"
#include "tarvo/fps_meter.h"
#include "tarvo/path_buffer.h"
#include "tarvo/paths.h"
#include "tarvo/profile_sample.h"
#include "tarvo/stopwatch.h"
#include "vexlo/config/config.h"
#include "vexlo/config/start_up_configuration.h"
#include "vexlo/gui/screen_system.h"
#include "vexlo/properties/property_manager_registry.h"
#include "vexlo/resources/resource_manager.h"
#include "vexlo/app/input_message.h"
#include "vexlo/app/static_objects.h"
#include "vexlo/app/user_paths.h"
#include "vexlo/app/written_back_file.h"
#include "vexlo/properties/property_window.h"
#include "vexlo/properties/visual_holders_manager.h"

namespace tarvo::vexlo {

namespace {

// F9: closing saves the managers that changed.
void toggle_property_window() {
    PropertyWindow& window = property_window();
    if (!window.is_open()) {
        window.open();
        return;
    }
    window.close();
    for (properties::PropertyManager* manager : {common_property_manager(), language_property_manager()})
        if (manager)
            manager->save_if_changed();
}

std::string& config_name() {
    static std::string name = "config";
    return name;
}

// The program file's folder (with its separator) and its base name; both
// empty when the program's path cannot be had.
void program_folder_and_name(std::string& folder, std::string& name) {
    PathBuffer buffer;
    if (module_file_path(buffer) == 0)
        return;
    CharRange directory, base, extension;
    split_path(CharRange(buffer.terminate(), size_t(buffer.length())), directory, base, extension);
    folder.assign(buffer.terminate(), size_t(base.first() - buffer.terminate()));
    name = std::string(base.view());
}

// The program folder's "config\" file of the configuration name and suffix,
// or "_tarvo.cfg.xml" without a program path.
std::string program_config_file(const char* suffix) {
    std::string folder, name;
    program_folder_and_name(folder, name);
    if (folder.empty())
        return "_tarvo.cfg.xml";
    return folder + "config\\" + config_name() + suffix + ".cfg.xml";
}

// The configuration paths once worked out; empty until then.
struct ConfigPaths {
    std::string app, module_user, user;
};
ConfigPaths& config_paths() {
    static ConfigPaths paths;
    return paths;
}

const std::string& worked_out(std::string& path, std::string (*work_out)()) {
    if (path.empty())
        path = work_out();
    return path;
}

} // namespace

const std::string& app_config_path() {
    return worked_out(config_paths().app, [] { return program_config_file(""); });
}

const std::string& module_user_config_path() {
    return worked_out(config_paths().module_user, [] { return program_config_file("_user"); });
}

const std::string& user_config_path() {
    return worked_out(config_paths().user, [] {
        std::string name = config_name();
        if (name.empty()) {
            std::string folder;
            program_folder_and_name(folder, name);
        }
        if (name.empty())
            name = "config";
        return user_data_file_path("config/" + name + "_user.cfg.xml");
    });
}

void forget_config_paths() { config_paths() = {}; }

uint64_t game_step_ms(float seconds) { return uint64_t(double(seconds) * 1000.0) + 1; }

bool animations_wait_for_frames() { return Kavo::gKavoApp == nullptr || !Kavo::gKavoApp->InDemo(); }

struct App_Impl_ {
    explicit App_Impl_(App& owner) : application(owner) {
        // Failures are of no consequence: the clock only reads the monotonic clock.
        platform::pin_current_thread_to_processor(0);
        frame_meter.frame_stopwatch().restart();
        set_property_manager_registry(&property_managers);
        input_queue.reserve(64);
    }

    ~App_Impl_() {
        property_managers.erase(common_property_manager_id);
        property_managers.erase(lang_property_manager_id);
        set_property_manager_registry(nullptr);
        set_visual_holders_manager(nullptr);
    }

    void tick();
    // The steps the accumulator holds, each with the queued input first.
    void run_steps();
    // Milliseconds of the clock until the next step is due; 0 when it is.
    uint64_t ms_to_next_step();
    // One framework update of a demo: the game clock moves by the update's time.
    void demo_update(uint64_t ms);
    void send_input();
    // Whether messages reach the screens: a screen system and no editor shown.
    bool screens_take_input() const { return screen_system != nullptr && !visual_holders_active(); }

    App& application;
    ScreenSystem* screen_system = nullptr;
    ResourceManager* resource_manager = nullptr;
    PropertyManagerRegistry property_managers;
    VexloVisualHoldersManager visual_holders;
    // How long the window has stood inactive, on the wall clock: it paces the loop, not the game,
    // so a demo's update clock (which the stopwatches follow) must not stand in for it.
    bool inactive = true;
    uint32_t inactive_since = platform::tick_count();
    // When the player last moved the mouse or pressed a key or button, on the wall clock.
    std::optional<uint32_t> last_input;
    Stopwatch tick_stopwatch;
    uint64_t step = 10;
    uint64_t accumulator = 0;
    uint64_t last_time = 0;
    FpsMeter frame_meter;
    // Set once MakeWindow has put the GUI layer's procedure in front of the framework's.
    bool subclassed = false;
    StartUpConfiguration configuration;
    bool options_saved = false;
    std::string properties_file = "xml/properties.xml";
    std::string language_properties_file;
    // Cleared after each hand-over, keeping its capacity.
    std::vector<InputMessage> input_queue;
};

void App_Impl_::tick() {
    ProfileSample sample("App_Impl_::tick()");
    frame_meter.update();
    frame_meter.frame_stopwatch().restart();
    // A demo's steps follow the framework's updates instead (demo_update).
    if (!application.InDemo()) {
        const uint64_t now = tick_stopwatch.time_ms();
        uint64_t delta = now - last_time;
        if (accumulator + delta >= step) {
            if (delta > 5 * step)
                delta = 5 * step;
            accumulator += delta;
            last_time = now;
        }
        run_steps();
    }
    if (application.is_finished())
        application.Shutdown();
}

uint64_t App_Impl_::ms_to_next_step() {
    const uint64_t held = accumulator + (tick_stopwatch.time_ms() - last_time);
    return held < step ? step - held : 0;
}

void App_Impl_::run_steps() {
    while (accumulator >= step) {
        accumulator -= step;
        std::fesetenv(FE_DFL_ENV);
        send_input();
        if (screen_system != nullptr)
            screen_system->update();
    }
}

void App_Impl_::demo_update(uint64_t ms) {
    accumulator += ms;
    run_steps();
    if (application.is_finished())
        application.Shutdown();
}

void App_Impl_::send_input() {
    if (screen_system != nullptr)
        for (const InputMessage& queued : input_queue)
            screen_system->on_message(queued.message, queued.wparam, queued.lparam);
    input_queue.clear();
}

App::App() : impl_(std::make_unique<App_Impl_>(*this)) {
    auto manager = std::make_unique<ResourceManager>(this);
    impl_->resource_manager = manager.get();
    mResourceManager = std::move(manager);
}

App::~App() {
    release_property_window();
    impl_->subclassed = false;
    mWidgetManager->RemoveAllWidgets(true, true);
    if (!impl_->options_saved)
        save_options();
    impl_.reset();
}

const StartUpConfiguration& App::start_up_configuration() const { return impl_->configuration; }

SaveResult App::save_options() {
    impl_->options_saved = true;
    if (impl_->configuration.user_file_left_alone())
        return {user_config_path(), {}};
    return user_config().save(user_config_path());
}

void App::Init() {
    const WrittenBackFile app_file = written_back_file(app_config_path(), "config/" + config_name() + ".cfg.xml");
    impl_->configuration =
        load_start_up_configuration(app_file.read, app_file.write, user_config_path(), module_user_config_path());
    impl_->step = game_step_ms(config_dt.value());
    mDebugKeysEnabled = config_debug_keys.value();
    KavoAppBase::Init();
    impl_->screen_system = screen_system();
    set_visual_holders_manager(config_use_visual_property_holders.value() ? &impl_->visual_holders : nullptr);
    register_property_manager(impl_->property_managers, common_property_manager_id, impl_->properties_file);
    register_property_manager(impl_->property_managers, lang_property_manager_id, impl_->language_properties_file);
}

void App::MakeWindow() {
    KavoAppBase::MakeWindow();
    impl_->subclassed = true;
    if (mMainWindow == nullptr)
        return;
    mMainWindow->track_mouse_hover(-1);
    mMainWindow->track_mouse_leave();
    if (mWindowed) {
        const platform::DesktopMode desktop = platform::desktop_mode();
        mMainWindow->move_to((desktop.width - mMainWindow->client_width()) / 2,
                             (desktop.height - mMainWindow->client_height()) / 2);
    }
}

bool App::UpdateApp() {
    KavoAppBase::UpdateApp();
    impl_->tick();
    if (!mActive && !impl_->inactive) {
        impl_->inactive = true;
        impl_->inactive_since = platform::tick_count();
    } else if (mActive) {
        impl_->inactive = false;
    }
    if (!mActive && int32_t(platform::tick_count() - impl_->inactive_since) > 5000)
        platform::sleep_ms(10);
    return true;
}

uint32_t App::IdleOversleepMs(uint32_t nextUpdateMs) {
    // How long the player's input must rest before the loop sleeps past the framework's updates.
    constexpr int32_t input_rest_ms = 1000;
    if (mMainWindow == nullptr || InDemo())
        return 0;
    if (impl_->last_input && int32_t(platform::tick_count() - *impl_->last_input) < input_rest_ms)
        return 0;
    const uint64_t step_ms = impl_->ms_to_next_step();
    return step_ms > nextUpdateMs ? uint32_t(step_ms - nextUpdateMs) : 0;
}

bool App::WindowProc(const platform::WindowMessage& message) {
    using namespace platform;
    if (!impl_->subclassed)
        return KavoAppBase::WindowProc(message);
    if (message.message == WM_CLOSE && message.w_param == 0 && !can_close())
        return true;
    const bool result = KavoAppBase::WindowProc(message);
    const uint32_t number = message.message;
    switch (number) {
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
        if (mMainWindow != nullptr)
            mMainWindow->track_mouse_hover(config_mouse_hover_time.value());
        break;
    case WM_MOUSEHOVER:
        // A demo holds no hovers: its screens see none, recorded or replayed.
        if (impl_->screens_take_input() && !InDemo())
            impl_->screen_system->on_message(number, message.w_param, message.l_param);
        break;
    case WM_KEYDOWN:
        if (message.w_param == 0x78)
            toggle_property_window();
        if (message.w_param == 'H' && mCtrlDown && visual_holders_manager() != nullptr) {
            VexloVisualHoldersManager& editor = impl_->visual_holders;
            editor.is_shown() ? editor.hide() : editor.show();
        }
        break;
    default: break;
    }
    const bool player_input = (number >= WM_MOUSEMOVE && number <= 0x020D) ||
                              (number >= WM_KEYDOWN && number <= 0x0108) || number == WM_NCMOUSEMOVE;
    if (player_input)
        impl_->last_input = platform::tick_count();
    const bool queued_kind = player_input || number >= WM_APP;
    // A demo's input reaches the screens as the demo holds it (DemoInput).
    if (queued_kind && impl_->screens_take_input() && !InDemo())
        impl_->input_queue.push_back({number, message.w_param, message.l_param});
    return result;
}

void App::UpdateFrames() {
    KavoAppBase::UpdateFrames();
    if (InDemo() && !mShutDown)
        impl_->demo_update(uint64_t(mFrameTime));
}

void App::DemoInput(uint32_t message, uint64_t wParam, int64_t lParam) {
    if (impl_->screens_take_input())
        impl_->input_queue.push_back({message, wParam, lParam});
}

ScreenSystem* App::impl_screen_system() const { return impl_->screen_system; }
ResourceManager* App::resource_manager() const { return impl_->resource_manager; }
void App::set_properties_file(const std::string& file) { impl_->properties_file = file; }
void App::set_language_properties_file(const std::string& file) { impl_->language_properties_file = file; }
void App::set_config_name(const std::string& name) { config_name() = name; }
uint64_t App::update_step() const { return impl_->step; }
void App::set_update_step(uint64_t ms) { impl_->step = ms + 1; }
float App::frame_rate() const { return impl_->frame_meter.fps(); }
void App::tick() { impl_->tick(); }

} // namespace tarvo::vexlo
