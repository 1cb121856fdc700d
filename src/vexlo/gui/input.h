#pragma once
// The input state every event reads: where the last mouse move left the
// cursor and which virtual keys are held. The screen system owns it and
// updates it as it turns window messages into events.
#include <cstdint>
#include <memory>

#include "tarvo/math/point2.h"

namespace tarvo::vexlo {

class Input {
public:
    Input();
    virtual ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    math::Point2<int> cursor_position() const;
    void set_cursor_position(const math::Point2<int>& position);
    // Keys outside 0..255 are ignored by the setter and read as up.
    void set_key_down(int key, bool down);
    bool is_key_down(int key) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tarvo::vexlo
