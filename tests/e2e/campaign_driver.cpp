/*
 * Plays a scripted run of the game by posting window messages, one step after another. The input
 * methods only queue messages. Calls to on_pass hand them to the main window, at most one per
 * call, each once enough updates have passed since the one before. Only when the queue is empty
 * does on_pass ask the interruptions, then the current step, whether they are done, so a step
 * looks at the screen after its input has gone out. The first failure is kept with a dump of the
 * top screen and ends the run.
 */
#include "e2e/campaign_driver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "kavo/graphics/memory_image.h"
#include "kavo/widgets/widget.h"
#include "platform/crt_random.h"
#include "platform/window.h"
#include "tarvo/code_page.h"
#include "vexlo/gui/control.h"
#include "vexlo/gui/control_impl.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/screens/basic_screen.h"
#include "verdel/model/app.h"

namespace e2e {

namespace {

using tarvo::vexlo::Control;

// A step that stays this long (200 s of game time, two farm days) on one top screen has lost its way.
constexpr int32_t step_timeout_updates = 20000;

// Packs a position as mouse messages carry it: y in the high 16 bits, x in the low. (10, 2) gives
// 2 * 65536 + 10 = 131082. The unsigned casts keep a negative x from spreading its sign into y's
// half.
int64_t point(int x, int y) { return (int64_t(uint16_t(y)) << 16) | uint16_t(x); }

bool shown(const Control& control) { return control.is_visible() && control.is_enabled(); }

// Visits the shown controls under `control` (itself included), children last added first.
template <class Visit>
bool visit_shown(Control& control, const Visit& visit) {
    // A hidden or disabled control cuts off its whole subtree, even children that are themselves
    // shown. A visit returning true ends the walk at once.
    if (!shown(control))
        return false;
    for (auto it = control.impl()->mWidgets.rbegin(); it != control.impl()->mWidgets.rend(); ++it)
        if (Control* child = Control::owner_of(*it); child != nullptr && visit_shown(*child, visit))
            return true;
    return visit(control);
}

} // namespace

CampaignDriver::CampaignDriver(tarvo::verdel::App& app, std::vector<Step> steps, std::vector<Step> interruptions)
    : app_(app), steps_(std::move(steps)), interruptions_(std::move(interruptions)) {}

int32_t CampaignDriver::updates() const { return app_.mUpdateCount; }

tarvo::vexlo::BasicScreen* CampaignDriver::top_screen() const {
    return dynamic_cast<tarvo::vexlo::BasicScreen*>(app_.farm_screen_system().top_screen());
}

void CampaignDriver::watch() {
    // last_digest_ keeps the line from being printed twice when several passes fall on one update
    // count.
    if (digest_every_ > 0 && updates() != last_digest_ && updates() % digest_every_ == 0) {
        last_digest_ = updates();
        std::fprintf(stderr, "digest %d: random %08x\n", updates(), unsigned(platform::crt_rand_state()));
    }
    if (tarvo::vexlo::BasicScreen* top = top_screen(); top != top_) {
        top_ = top;
        top_since_ = updates();
        if (trace_)
            std::fprintf(stderr, "update %d: %s\n", updates(),
                         top ? type_name(top, typeid(*top)).c_str() : "no screen");
    }
}

bool CampaignDriver::on_pass() {
    if (!failure_.empty())
        return false;
    watch();
    if (!input_.empty()) {
        // The gap counts from when the previous entry left the queue, not from when this one was
        // added.
        if (updates() - last_sent_ >= input_.front().gap) {
            // A wait holds no message.
            if (input_.front().message.message != 0)
                app_.mMainWindow->post_message(input_.front().message);
            input_.pop_front();
            last_sent_ = updates();
        }
        // The pass that empties the queue also ends here, so no step runs before the next pass.
        return true;
    }
    if (next_step_ >= steps_.size())
        return true;
    // The first interruption that returns true takes the whole pass: the current step stays where
    // it is and its clock starts again. Once the last step is done, interruptions are no longer
    // asked.
    for (Step& interruption : interruptions_)
        if (interruption.run(*this)) {
            step_started_ = updates();
            return failure_.empty();
        }
    Step& step = steps_[next_step_];
    if (step.run(*this)) {
        ++next_step_;
        step_started_ = updates();
        return failure_.empty();
    }
    // A change of top screen restarts the clock too. A step begun at update 1000 whose screen
    // changed at 15000 fails only after update 35000.
    if (updates() - std::max(step_started_, top_since_) > step_timeout_updates)
        return fail("the step waited too long");
    return failure_.empty();
}

// Compares plain path endings, with no regard to "/": "farm" also finds
// "root/town_screen/shop_screen_farm". Of several matches the first visited wins, so a child comes
// before its parent and a later sibling before an earlier one.
Control* CampaignDriver::find_control(const std::string& path_end) const {
    tarvo::vexlo::BasicScreen* screen = top_screen();
    if (screen == nullptr)
        return nullptr;
    Control* found = nullptr;
    visit_shown(screen->control(), [&](Control& control) {
        const std::string& path = control.skin_path();
        if (path.size() >= path_end.size() && path.compare(path.size() - path_end.size(), path_end.size(), path_end) == 0)
            found = &control;
        return found != nullptr;
    });
    return found;
}

// Children come before their parent; the visit returns false so that the walk goes through the
// whole tree.
std::vector<Control*> CampaignDriver::shown_controls() const {
    std::vector<Control*> controls;
    if (tarvo::vexlo::BasicScreen* screen = top_screen())
        visit_shown(screen->control(), [&](Control& control) {
            controls.push_back(&control);
            return false;
        });
    return controls;
}

std::string CampaignDriver::describe_top_screen() const {
    tarvo::vexlo::BasicScreen* screen = top_screen();
    std::string text = "top screen: " + (screen ? type_name(screen, typeid(*screen)) : std::string("none")) + "\n";
    if (screen == nullptr)
        return text;
    visit_shown(screen->control(), [&](Control& control) {
        const auto at = control.absolute_position();
        const auto size = control.dimensions();
        text += "  " + type_name(&control, typeid(control)) + " '" + control.skin_path() + "' at " +
                std::to_string(at.x()) + "," + std::to_string(at.y()) + " size " + std::to_string(size.width()) + "x" +
                std::to_string(size.height());
        if (auto* button = dynamic_cast<tarvo::vexlo::StringButton*>(&control))
            text += " label '" + tarvo::to_narrow_string(button->label()) + "'";
        text += "\n";
        return false;
    });
    return text;
}

void CampaignDriver::post(uint32_t message, uint64_t w_param, int64_t l_param, int gap) {
    input_.push_back({gap, {app_.mMainWindow.get(), message, w_param, l_param}});
}

void CampaignDriver::move_to(int x, int y, int gap) { post(platform::WM_MOUSEMOVE, 0, point(x, y), gap); }

// The closing wait holds back the next step for 40 updates after the button is released, giving
// the screen time to react.
void CampaignDriver::click_at(int x, int y) {
    move_to(x, y);
    post(platform::WM_LBUTTONDOWN, 1, point(x, y), 4);
    post(platform::WM_LBUTTONUP, 0, point(x, y), 4);
    wait(40);
}

// Adds no wait after the release, so the next step can run on the pass after it is posted.
void CampaignDriver::quick_click_at(int x, int y) {
    move_to(x, y, 1);
    post(platform::WM_LBUTTONDOWN, 1, point(x, y), 1);
    post(platform::WM_LBUTTONUP, 0, point(x, y), 1);
}

void CampaignDriver::drag(int from_x, int from_y, int to_x, int to_y) {
    constexpr int moves = 4;
    move_to(from_x, from_y);
    post(platform::WM_LBUTTONDOWN, 1, point(from_x, from_y), 4);
    // Multiplying before dividing makes the last move land exactly on the target: from 0 to 10 the
    // moves go to 2, 5, 7 and 10.
    for (int i = 1; i <= moves; ++i)
        post(platform::WM_MOUSEMOVE, 1,
             point(from_x + (to_x - from_x) * i / moves, from_y + (to_y - from_y) * i / moves), 2);
    post(platform::WM_LBUTTONUP, 0, point(to_x, to_y), 4);
    wait(40);
}

void CampaignDriver::click(Control& control) {
    const auto at = control.absolute_position();
    const auto size = control.dimensions();
    click_at(at.x() + size.width() / 2, at.y() + size.height() / 2);
}

// Clicks the fully opaque pixel nearest the picture's middle, for shapes whose middle may be
// transparent. Returns false with nothing queued when the picture has no readable bits or no such
// pixel. The pixel is added unscaled to the control's corner, so the picture must be drawn there
// at its own size.
bool CampaignDriver::click_opaque(Control& control, Kavo::Image* picture) {
    auto* image = dynamic_cast<Kavo::MemoryImage*>(picture);
    const uint32_t* bits = image ? image->GetBits() : nullptr;
    if (bits == nullptr)
        return false;
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    int best_x = -1;
    int best_y = -1;
    int best_distance = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int distance = (x - width / 2) * (x - width / 2) + (y - height / 2) * (y - height / 2);
            // The top byte is alpha. Distances are squared, which is enough to compare them, and
            // on a tie the pixel found first, in the upper row, stays.
            if ((bits[size_t(y) * size_t(width) + size_t(x)] >> 24) == 0xFF && (best_x < 0 || distance < best_distance)) {
                best_x = x;
                best_y = y;
                best_distance = distance;
            }
        }
    if (best_x < 0)
        return false;
    const auto at = control.absolute_position();
    click_at(at.x() + best_x, at.y() + best_y);
    return true;
}

void CampaignDriver::key(int virtual_key) {
    post(platform::WM_KEYDOWN, uint64_t(virtual_key), 0, 2);
    post(platform::WM_KEYUP, uint64_t(virtual_key), 0, 4);
    wait(40);
}

void CampaignDriver::type(const std::string& text) {
    for (const char c : text) {
        // Letter keys are numbered by their capitals, while the character message keeps the case:
        // "a" sends key 65 with character 97.
        const int upper = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
        post(platform::WM_KEYDOWN, uint64_t(upper), 0, 2);
        post(platform::WM_CHAR, uint64_t(uint8_t(c)), 0, 0);
        post(platform::WM_KEYUP, uint64_t(upper), 0, 2);
    }
    wait(20);
}

void CampaignDriver::wait(int updates) { post(0, 0, 0, updates); }

void CampaignDriver::close_window() { post(platform::WM_CLOSE, 0, 0, 2); }

// Keeps only the first reason, so a later timeout cannot hide it. Returning false lets a caller
// fail and return in one statement, as on_pass does.
bool CampaignDriver::fail(const std::string& reason) {
    if (failure_.empty()) {
        const std::string what = next_step_ < steps_.size() ? steps_[next_step_].what : "after the last step";
        failure_ = "step " + std::to_string(next_step_ + 1) + " (" + what + ") at update " +
                   std::to_string(updates()) + ": " + reason + "\n" + describe_top_screen();
    }
    return false;
}

} // namespace e2e
