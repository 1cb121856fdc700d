/*
 * Keeps per-page queues of hint names and turns the next unseen one into a modal balloon screen.
 * Hints enter through queue_hint, and show_pending takes them from the front and passes each to
 * try_show, which checks and updates the player's record and builds the screen. Balloon points
 * live in a separate map, so they can be set before or after queueing and stay when a hint leaves
 * its queue. The write and read functions at the end must handle the fields in the same order.
 */
#include "verdel/progress/tutorial_hint_manager.h"

#include <algorithm>

#include "tarvo/io/containers.h"
#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/model/point_stream.h"
#include "verdel/progress/user.h"
#include "verdel/screens/tutorial_screen.h"

namespace tarvo::verdel {

namespace {

constexpr int32_t record_version = 1;

} // namespace

// Defined here, where TutorialScreen is a complete type: the header only forward-declares it, and
// destroying the unique_ptr needs the full definition.
TutorialHintManager::TutorialHintManager() = default;
TutorialHintManager::~TutorialHintManager() = default;

bool TutorialHintManager::queue_hint(const std::string& page, const std::string& hint) {
    // Creates the page's list if there is none. A new list is empty, so the search fails and the
    // hint is added, which leaves no empty list behind.
    std::list<std::string>& queue = queues_[page];
    if (std::find(queue.begin(), queue.end(), hint) != queue.end())
        return false;
    queue.push_back(hint);
    return true;
}

bool TutorialHintManager::is_queued(const std::string& page, const std::string& hint) const {
    const auto queue = queues_.find(page);
    return queue != queues_.end() && std::find(queue->second.begin(), queue->second.end(), hint) != queue->second.end();
}

void TutorialHintManager::drop_hint(const std::string& page, const std::string& hint) {
    const auto queue = queues_.find(page);
    if (queue == queues_.end())
        return;
    queue->second.remove(hint);
    if (queue->second.empty())
        queues_.erase(queue);
}

void TutorialHintManager::set_position(const std::string& page, const std::string& hint,
                                       const math::Point2<int>& point) {
    positions_[page][hint] = point;
}

bool TutorialHintManager::find_position(const std::string& page, const std::string& hint,
                                        math::Point2<int>& point) const {
    const auto on_page = positions_.find(page);
    if (on_page == positions_.end())
        return false;
    const auto found = on_page->second.find(hint);
    if (found == on_page->second.end())
        return false;
    // Written only on success; on false the caller's point keeps its value.
    point = found->second;
    return true;
}

bool TutorialHintManager::show_pending(GameSession& session, const std::string& page) {
    // The asking screen is on top, so the balloon shown before has been closed.
    current_screen_.reset();
    const auto queue = queues_.find(page);
    if (queue == queues_.end())
        return false;
    bool consumed = false;
    // With a, b and c queued and a already seen, a is discarded, b is consumed and ends the loop,
    // and c waits for a later call.
    while (!consumed && !queue->second.empty()) {
        // A copy, because pop_front destroys the string in the list.
        const std::string hint = queue->second.front();
        queue->second.pop_front();
        consumed = try_show(session, page, hint);
    }
    if (queue->second.empty())
        queues_.erase(queue);
    return consumed && enabled_;
}

bool TutorialHintManager::try_show(GameSession& session, const std::string& page, const std::string& hint) {
    const std::shared_ptr<User> user = session.user();
    if ((user && user->has_shown_hint(hint)) || current_screen_)
        return false;
    // Recorded before the switch is checked, so a hint consumed while hints are off does not come
    // back once they are on. Without a user nothing is recorded.
    if (user)
        user->add_shown_hint(hint);
    if (!enabled_)
        return true;
    // The screen that shows the page says what its tip leaves in sight.
    current_screen_ = std::make_unique<TutorialScreen>(session, hint);
    math::Point2<int> point;
    if (!page.empty() && find_position(page, hint, point))
        current_screen_->set_balloon_position(point);
    // The screen system gets a plain pointer while current_screen_ keeps ownership, so the balloon
    // must be closed before the next show_pending destroys it.
    session.app()->farm_screen_system().push_modal_screen(current_screen_.get());
    return true;
}

void write_tutorial_hints(io::OStream& out, const TutorialHintManager& hints) {
    out.write_int32(record_version);
    io::write_map(out, hints.queues_, io::WriteItem{},
                  [](io::OStream& s, const std::list<std::string>& queue) { io::write_container(s, queue); });
    io::write_map(out, hints.positions_, io::WriteItem{},
                  [](io::OStream& s, const std::map<std::string, math::Point2<int>>& points) {
                      io::write_map(s, points, io::WriteItem{}, write_point);
                  });
    out.write_bool(hints.enabled_);
}

void read_tutorial_hints(io::IStream& in, TutorialHintManager& hints) {
    int32_t version = 0;
    in.read_int32(version);
    io::read_map(in, hints.queues_, io::ReadItem{},
                 [](io::IStream& s, std::list<std::string>& queue) { io::read_list(s, queue); });
    io::read_map(in, hints.positions_, io::ReadItem{},
                 [](io::IStream& s, std::map<std::string, math::Point2<int>>& points) {
                     io::read_map(s, points, io::ReadItem{}, read_point);
                 });
    // Records before version 1 have no switch: their games had hints on.
    hints.enabled_ = true;
    // The switch is the last field, so an older record simply ends before it; a failed read also
    // leaves hints on.
    if (version > 0) {
        bool enabled = true;
        if (in.read_bool(enabled))
            hints.enabled_ = enabled;
    }
}

} // namespace tarvo::verdel
