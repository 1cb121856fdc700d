#pragma once
// Tutorial hints queued per page (the screen that shows them), with the
// points their balloons refer to. The screen of a page asks, once per step
// while it is on top, for what is pending; at most one balloon shows at a
// time, and each hint only once per player (the profile keeps the names).
// Switched off, hints are consumed and recorded without a balloon. One
// manager belongs to each game and is saved with it; the balloon is not.
#include <list>
#include <map>
#include <memory>
#include <string>

#include "tarvo/math/point2.h"

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::verdel {

class GameSession;
class TutorialScreen;

class TutorialHintManager {
public:
    TutorialHintManager();
    ~TutorialHintManager();
    TutorialHintManager(const TutorialHintManager&) = delete;
    TutorialHintManager& operator=(const TutorialHintManager&) = delete;

    // Appends the hint to the page's queue unless already queued; true when added.
    bool queue_hint(const std::string& page, const std::string& hint);
    bool is_queued(const std::string& page, const std::string& hint) const;
    // Takes the hint out of the page's queue unshown, so that it can come again.
    void drop_hint(const std::string& page, const std::string& hint);
    // Stores or replaces where the hint's balloon points on that page.
    void set_position(const std::string& page, const std::string& hint, const math::Point2<int>& point);
    bool find_position(const std::string& page, const std::string& hint, math::Point2<int>& point) const;
    // Releases the balloon shown before, then shows the page's first hint the
    // player has not seen; true when one was consumed and hints are enabled.
    bool show_pending(GameSession& session, const std::string& page);
    // Shows one hint unless the player has seen it or a balloon is held; true when consumed.
    bool try_show(GameSession& session, const std::string& page, const std::string& hint);
    void set_enabled(bool enabled) { enabled_ = enabled; }
    bool is_enabled() const { return enabled_; }

    // The balloon screen shown last, until the next show_pending.
    TutorialScreen* current_screen() const { return current_screen_.get(); }
    const std::map<std::string, std::list<std::string>>& queues() const { return queues_; }

    friend void write_tutorial_hints(io::OStream& out, const TutorialHintManager& hints);
    friend void read_tutorial_hints(io::IStream& in, TutorialHintManager& hints);

private:
    std::unique_ptr<TutorialScreen> current_screen_;
    bool enabled_ = true;
    std::map<std::string, std::list<std::string>> queues_;
    std::map<std::string, std::map<std::string, math::Point2<int>>> positions_;
};

void write_tutorial_hints(io::OStream& out, const TutorialHintManager& hints);
void read_tutorial_hints(io::IStream& in, TutorialHintManager& hints);

} // namespace tarvo::verdel
