#pragma once
// Tutorial hints queued per trigger, with the positions of their balloons.
#include <string>

#include "tarvo/math/point2.h"

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::verdel {

class TutorialHintManager {
public:
    // Appends the hint to the trigger's queue unless already queued; true when added.
    bool queue_hint(const std::string& trigger, const std::string& hint);
    void set_position(const std::string& trigger, const std::string& hint, const math::Point2<int>& point);
    bool is_enabled() const;

    friend void write_tutorial_hints(io::OStream& out, const TutorialHintManager& hints);
    friend void read_tutorial_hints(io::IStream& in, TutorialHintManager& hints);
};

void write_tutorial_hints(io::OStream& out, const TutorialHintManager& hints);
void read_tutorial_hints(io::IStream& in, TutorialHintManager& hints);

} // namespace tarvo::verdel
