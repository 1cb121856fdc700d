/*
 * Checks the input state that events share, the decoding of packed message fields, and the event
 * classes built from both. Events refer to the Input they were made with, so cursor and modifier
 * answers follow later changes to it, while values such as key, repeat and wheel delta are given
 * at construction. The tests feed fixed message values through the decoding functions and compare
 * what the events report.
 */
#include "vexlo/gui/events.h"

#include <gtest/gtest.h>

#include "vexlo/gui/control.h"
#include "vexlo/gui/input.h"
#include "vexlo/gui/window_message_fields.h"

namespace tarvo::vexlo {
namespace {

using math::Point2;
using math::Vector2;

TEST(InputTest, StartsAtOriginWithNoKeyDownAndIgnoresBadKeyCodes) {
    Input input;
    EXPECT_EQ(input.cursor_position(), Point2<int>(0, 0));
    EXPECT_FALSE(input.is_key_down(13));
    input.set_key_down(13, true);
    // Codes outside the key table, too high or negative, are ignored when written and read back as
    // not down.
    input.set_key_down(300, true);
    input.set_key_down(-1, true);
    EXPECT_TRUE(input.is_key_down(13));
    EXPECT_FALSE(input.is_key_down(300));
    EXPECT_FALSE(input.is_key_down(-1));
    input.set_key_down(13, false);
    EXPECT_FALSE(input.is_key_down(13));
}

// The screen system's mouse-move step: the delta runs from the position held
// so far, then the point becomes the cursor position.
Vector2<int> move_to(Input& input, uint32_t lparam) {
    // The x coordinate is in the low 16 bits and y in the high 16 bits, both signed.
    const Point2<int> point = message_point(lparam);
    const Vector2<int> movement = Vector2<int>::between(input.cursor_position(), point);
    input.set_cursor_position(point);
    return movement;
}

TEST(EventsTest, FirstMoveRunsFromOriginAndPressCarriesTheLastMovePosition) {
    Input input;
    PositionEvent first(input, move_to(input, (20u << 16) | 30u));
    EXPECT_EQ(first.movement(), Vector2<int>(30, 20));
    // 0xFFFB is -5 as a signed 16-bit value, so the cursor goes from (30, 20) to (35, -5) and the
    // movement is (5, -25).
    PositionEvent second(input, move_to(input, (0xFFFBu << 16) | 35u));
    EXPECT_EQ(second.movement(), Vector2<int>(5, -25));

    SelectPressEvent press(input);
    EXPECT_EQ(press.position(), Point2<int>(35, -5));
    // The position is read when asked, not when the event was built.
    input.set_cursor_position({1, 2});
    EXPECT_EQ(press.position(), Point2<int>(1, 2));
}

TEST(EventsTest, MessageFieldsReachTheEvents) {
    Input input;
    CharEvent cyrillic(input, message_character(0xE0), message_is_repeat(0));
    EXPECT_EQ(uint8_t(cyrillic.character()), 0xE0); // Windows-1251 small a
    EXPECT_FALSE(cyrillic.is_repeat());

    KeyPressEvent first(input, 65, message_is_repeat(0x00000001));
    // Bit 30 says that the key was already down before the message. The 1 in the low bits is a
    // repeat count and does not make a press a repeat.
    KeyPressEvent repeated(input, 65, message_is_repeat(0x40000001));
    KeyReleaseEvent release(input, 65);
    EXPECT_FALSE(first.is_repeat());
    EXPECT_TRUE(repeated.is_repeat());
    EXPECT_FALSE(release.is_repeat());
    EXPECT_EQ(release.key(), 65);

    // The delta is the signed high word: 0xFF88 is -120 and 0x0078 is 120.
    WheelEvent toward_user(input, message_wheel_delta(0xFF880000u));
    WheelEvent away(input, message_wheel_delta(0x00780000u));
    EXPECT_EQ(toward_user.delta(), -120);
    EXPECT_EQ(away.delta(), 120);
}

TEST(EventsTest, EventsAreToldApartByClassAndCopyTheirTaker) {
    Input input;
    OpenEvent_ open(input);
    const events::Event& event = open;
    // Receivers tell events apart with dynamic_cast, so an event must match its base classes and
    // none of its siblings.
    EXPECT_NE(dynamic_cast<const CursorEvent*>(&event), nullptr);
    EXPECT_NE(dynamic_cast<const events::CursorEvent*>(&event), nullptr);
    EXPECT_EQ(dynamic_cast<const SelectPressEvent*>(&event), nullptr);
    EXPECT_EQ(dynamic_cast<const events::KeyboardEvent*>(&event), nullptr);
    EXPECT_EQ(event.taker(), nullptr);

    Control taker;
    open.set_taker(&taker);
    OpenEvent_ copy = open;
    EXPECT_EQ(copy.taker(), &taker);
}

TEST(EventsTest, Modifiers) {
    Input input;
    KeyPressEvent event(input, 'S', false);
    EXPECT_FALSE(event.any_modifier_down());
    // The argument names the modifiers that are required; the answer is true as soon as one of
    // them is not down. Requiring none can therefore not fail.
    EXPECT_TRUE(event.modifiers_missing({.control = true}));
    EXPECT_FALSE(event.modifiers_missing({}));

    // The event built earlier sees these changes because it asks the Input each time.
    input.set_key_down(key_control, true);
    input.set_key_down(key_left_windows, true);
    EXPECT_TRUE(event.any_modifier_down());
    EXPECT_FALSE(event.modifiers_missing({.control = true}));
    // Control is down but alt is not, and one missing key is enough.
    EXPECT_TRUE(event.modifiers_missing({.shift = false, .control = true, .alt = true}));
    EXPECT_TRUE(event.modifiers_missing({.windows = true})); // one Windows key is not enough
    input.set_key_down(key_right_windows, true);
    EXPECT_FALSE(event.modifiers_missing({.control = true, .windows = true}));
}

TEST(EventsTest, ResultsDefaultToNo) {
    AcceptResult accept;
    ProcessResult process;
    EXPECT_FALSE(accept.value());
    EXPECT_FALSE(process.value());
    accept.set(true);
    EXPECT_TRUE(accept.value());
    EXPECT_TRUE(ProcessResult(true).value());
}

} // namespace
} // namespace tarvo::vexlo
