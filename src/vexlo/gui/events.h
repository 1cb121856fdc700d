#pragma once
// Input events as controls receive them. Abstract kinds live in
// tarvo::vexlo::events; the concrete events also read the screen system's
// Input. Controls tell events apart by class (dynamic_cast). An event lives
// for one delivery only: never keep a pointer to it afterwards.
// Data are plain members: events are built on the stack once per message,
// and that path allocates nothing.
#include <cstdint>

#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"

namespace tarvo::vexlo {

class Control;
class Input;

// A control's answer to an event: one yes-or-no value, no by default. The
// tag keeps the two answers apart as types.
template <class Tag>
class EventAnswer {
public:
    EventAnswer() = default;
    explicit EventAnswer(bool value) : value_(value) {}
    bool value() const { return value_; }
    void set(bool value) { value_ = value; }

private:
    bool value_ = false;
};

// "Do you want this event?"
using AcceptResult = EventAnswer<struct AcceptTag>;
// "Did you take this event?"
using ProcessResult = EventAnswer<struct ProcessTag>;

namespace events {

class Event {
public:
    virtual ~Event() = 0;
    // The control that took the event during delivery, or null.
    Control* taker() const { return taker_; }
    // Only the screen system's delivery writes the taker.
    void set_taker(Control* taker) { taker_ = taker; }

protected:
    Event() = default;
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;

private:
    Control* taker_ = nullptr;
};

class CursorEvent : public Event {
public:
    ~CursorEvent() override = 0;
};

class KeyboardEvent : public Event {
public:
    ~KeyboardEvent() override = 0;
};

// Not built by this system; kept for controls that test for it.
class ActivatedEvent : public Event {
public:
    explicit ActivatedEvent(int32_t value) : value_(value) {}
    int32_t value() const { return value_; }

private:
    int32_t value_;
};

class CursorActivatedEvent : public ActivatedEvent {
public:
    using ActivatedEvent::ActivatedEvent;
};

class KeyboardActivatedEvent : public ActivatedEvent {
public:
    using ActivatedEvent::ActivatedEvent;
};

} // namespace events

// Virtual-key codes the keyboard events test.
enum : int {
    key_shift = 16,
    key_control = 17,
    key_alt = 18,
    key_left_windows = 91,
    key_right_windows = 92,
};

// The link of every concrete event to the input state.
class BasicEvent {
public:
    explicit BasicEvent(const Input& input) : input_(&input) {}
    const Input& input() const { return *input_; }

private:
    const Input* input_;
};

class CursorEvent : public events::CursorEvent, public BasicEvent {
public:
    using BasicEvent::BasicEvent;
    // Where the last mouse move put the cursor, read now (layout coordinates).
    math::Point2<int> position() const;
    bool is_key_down(int key) const;
};

class PositionEvent : public CursorEvent {
public:
    PositionEvent(const Input& input, const math::Vector2<int>& movement) : CursorEvent(input), movement_(movement) {}
    // The new cursor position minus the previous one.
    math::Vector2<int> movement() const { return movement_; }

private:
    math::Vector2<int> movement_;
};

class SelectPressEvent : public CursorEvent {
public:
    using CursorEvent::CursorEvent;
};
class SelectReleaseEvent : public CursorEvent {
public:
    using CursorEvent::CursorEvent;
};
class OpenEvent_ : public CursorEvent {
public:
    using CursorEvent::CursorEvent;
};
class ContextPressEvent : public CursorEvent {
public:
    using CursorEvent::CursorEvent;
};
class ContextReleaseEvent : public CursorEvent {
public:
    using CursorEvent::CursorEvent;
};
class ContextOpenEvent : public CursorEvent {
public:
    using CursorEvent::CursorEvent;
};
class MiddlePressEvent : public CursorEvent {
public:
    using CursorEvent::CursorEvent;
};
class MiddleReleaseEvent : public CursorEvent {
public:
    using CursorEvent::CursorEvent;
};

class WheelEvent : public CursorEvent {
public:
    WheelEvent(const Input& input, int32_t delta) : CursorEvent(input), delta_(delta) {}
    // 120 per notch, positive away from the user.
    int32_t delta() const { return delta_; }

private:
    int32_t delta_;
};

class KeyboardEvent : public events::KeyboardEvent, public BasicEvent {
public:
    using BasicEvent::BasicEvent;

    // Modifiers a shortcut requires.
    struct Modifiers {
        bool shift = false;
        bool control = false;
        bool alt = false;
        bool windows = false;
    };

    bool is_key_down(int key) const;
    bool any_modifier_down() const;
    // True when a required modifier is up; Windows counts as held only while
    // both Windows keys are down.
    bool modifiers_missing(const Modifiers& required) const;
};

class KeyEvent : public KeyboardEvent {
public:
    KeyEvent(const Input& input, int32_t key, bool repeat) : KeyboardEvent(input), key_(key), repeat_(repeat) {}
    int32_t key() const { return key_; }
    bool is_repeat() const { return repeat_; }

private:
    int32_t key_;
    bool repeat_;
};

class KeyPressEvent : public KeyEvent {
public:
    KeyPressEvent(const Input& input, int32_t key, bool repeat) : KeyEvent(input, key, repeat) {}
};

class KeyReleaseEvent : public KeyEvent {
public:
    KeyReleaseEvent(const Input& input, int32_t key) : KeyEvent(input, key, false) {}
};

class CharEvent : public KeyboardEvent {
public:
    CharEvent(const Input& input, char character, bool repeat)
        : KeyboardEvent(input), character_(character), repeat_(repeat) {}
    // One byte in the ANSI (Windows-1251) code page.
    char character() const { return character_; }
    bool is_repeat() const { return repeat_; }

private:
    char character_;
    bool repeat_;
};

} // namespace tarvo::vexlo
