/*
 * Feeds hand-built SDL events to the translator and compares the window messages that come out.
 * Small builders fill in the events, and Translation runs them through one translator and strips
 * the results down to comparable records. Because that translator lives as long as the
 * Translation, keys pressed in one call affect later ones, so the order of calls within a test
 * matters. The last test skips translation and checks a headless window's message queue.
 */
#include "platform/event_translator.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace platform;

namespace {

// Leaves out the target window, so whole vectors of expected messages can be compared with the
// defaulted equality.
struct Record {
    uint32_t message;
    uint64_t w_param;
    int64_t l_param;
    bool operator==(const Record&) const = default;
};

// Holds one translator across calls, since Ctrl and Alt have to be remembered from one event to
// the next.
class Translation {
public:
    std::vector<Record> operator()(const SDL_Event& event) {
        std::vector<WindowMessage> out;
        translator_.translate(event, nullptr, out);
        std::vector<Record> records;
        for (const WindowMessage& m : out)
            records.push_back({m.message, m.w_param, m.l_param});
        return records;
    }

private:
    EventTranslator translator_;
};

// The event starts zeroed, so fields not set here are zero. A click count of two marks the second
// press of a double click.
SDL_Event Button(uint32_t type, uint8_t button, int x, int y, uint8_t clicks = 1) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    event.button.clicks = clicks;
    return event;
}

// The modifier field stays zero, so a test holds Ctrl or Alt by sending its key-down first.
SDL_Event Key(uint32_t type, SDL_Keycode key, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = scancode;
    return event;
}

SDL_Event Text(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // Copying one byte less than the buffer holds keeps the final zero of the cleared event;
    // longer text is cut off.
    std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
    return event;
}

// Packs x into the low and y into the high 16 bits. The casts keep a negative value in its own
// word: (-5, 300) gives 0x012CFFFB.
int64_t Point(int x, int y) { return int64_t(uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16); }

// Only the message and the parameter that matters.
std::vector<std::pair<uint32_t, uint64_t>> Messages(const std::vector<Record>& records) {
    std::vector<std::pair<uint32_t, uint64_t>> out;
    for (const Record& r : records)
        out.emplace_back(r.message, r.w_param);
    return out;
}

} // namespace

TEST(EventTranslator, DoubleClickIsTheSecondDownAndPositionsAreSignedWords) {
    Translation t;
    std::vector<Record> all;
    for (const SDL_Event& e :
         {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 20),
          Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20, 2),
          Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 20, 2)})
        for (const Record& r : t(e))
            all.push_back(r);
    // The double-click message replaces the second button-down instead of following it. The
    // w_param holds the buttons still down: 1 for left, and 0 once it is released.
    EXPECT_EQ(all, (std::vector<Record>{{WM_LBUTTONDOWN, 1, Point(10, 20)},
                                        {WM_LBUTTONUP, 0, Point(10, 20)},
                                        {WM_LBUTTONDBLCLK, 1, Point(10, 20)},
                                        {WM_LBUTTONUP, 0, Point(10, 20)}}));
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = -5;
    move.motion.y = 300;
    EXPECT_EQ(t(move), (std::vector<Record>{{WM_MOUSEMOVE, 0, Point(-5, 300)}}));
    // The left button was released above, so only the right button's bit, 2, is set.
    EXPECT_EQ(t(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 2)),
              (std::vector<Record>{{WM_RBUTTONDOWN, 2, Point(1, 2)}}));
}

TEST(EventTranslator, WheelStepsAre120) {
    Translation t;
    for (const auto& [y, delta] :
         {std::pair{1, uint64_t{120}}, std::pair{-1, uint64_t{0xFF88}}, std::pair{2, uint64_t{240}}}) {
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.y = y;
        const std::vector<Record> records = t(wheel);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].message, WM_MOUSEWHEEL);
        // The step sits in the upper word as 16 bits: -120 is 0xFF88. Comparing the whole shifted
        // value also proves that the sign does not spill into higher bits.
        EXPECT_EQ(records[0].w_param >> 16, delta) << y;
        EXPECT_EQ(static_cast<int16_t>(records[0].w_param >> 16), y * 120);
    }
}

TEST(EventTranslator, KeysCharactersAndAltKeys) {
    Translation t;
    // Ctrl+Z gives the control character 26 after the key.
    t(Key(SDL_KEYDOWN, SDLK_LCTRL));
    EXPECT_EQ(Messages(t(Key(SDL_KEYDOWN, SDLK_z))),
              (std::vector<std::pair<uint32_t, uint64_t>>{{WM_KEYDOWN, 'Z'}, {WM_CHAR, 26}}));
    // Ctrl has to go up here, or it would still count as held in the Alt cases below.
    t(Key(SDL_KEYUP, SDLK_LCTRL));
    // Alt+Enter is a system key with a system character; Alt+F4 also closes.
    EXPECT_EQ(Messages(t(Key(SDL_KEYDOWN, SDLK_LALT))),
              (std::vector<std::pair<uint32_t, uint64_t>>{{WM_SYSKEYDOWN, VK_MENU}}));
    EXPECT_EQ(Messages(t(Key(SDL_KEYDOWN, SDLK_RETURN))),
              (std::vector<std::pair<uint32_t, uint64_t>>{{WM_SYSKEYDOWN, VK_RETURN}, {WM_SYSCHAR, '\r'}}));
    EXPECT_EQ(Messages(t(Key(SDL_KEYDOWN, SDLK_F4))),
              (std::vector<std::pair<uint32_t, uint64_t>>{{WM_SYSKEYDOWN, VK_F4}, {WM_CLOSE, 0}}));
    EXPECT_EQ(Messages(t(Key(SDL_KEYUP, SDLK_LALT))),
              (std::vector<std::pair<uint32_t, uint64_t>>{{WM_SYSKEYUP, VK_MENU}}));
    // Plain keys: Escape gives its character, an arrow none; releases carry the transition bits.
    EXPECT_EQ(Messages(t(Key(SDL_KEYDOWN, SDLK_ESCAPE))),
              (std::vector<std::pair<uint32_t, uint64_t>>{{WM_KEYDOWN, VK_ESCAPE}, {WM_CHAR, 27}}));
    const std::vector<Record> up = t(Key(SDL_KEYUP, SDLK_LEFT, SDL_SCANCODE_LEFT));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].message, WM_KEYUP);
    EXPECT_EQ(up[0].w_param, 0x25u);
    // A release sets the top two bits and a repeat count of 1, with the scancode from bit 16 up;
    // the left arrow's 0x50 gives 0xC0500001.
    EXPECT_EQ(uint32_t(up[0].l_param), 0xC0000001u | uint32_t(SDL_SCANCODE_LEFT) << 16);
    // Print Screen going down produces no message at all.
    EXPECT_EQ(t(Key(SDL_KEYDOWN, SDLK_PRINTSCREEN)), std::vector<Record>{});
    // Typed text arrives as code-page bytes; a character the code page lacks is dropped.
    EXPECT_EQ(Messages(t(Text("a\xD0\x96\xE4\xB8\xAD?"))),
              (std::vector<std::pair<uint32_t, uint64_t>>{{WM_CHAR, 'a'}, {WM_CHAR, 0xC6}, {WM_CHAR, '?'}}));
}

TEST(EventTranslator, WindowEventsAndQuit) {
    Translation t;
    // Builds and translates a window event in one step; the two data values matter only for the
    // move, where they are the position.
    const auto window = [&t](uint8_t kind, int data1 = 0, int data2 = 0) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = kind;
        event.window.data1 = data1;
        event.window.data2 = data2;
        return t(event);
    };
    EXPECT_EQ(window(SDL_WINDOWEVENT_FOCUS_GAINED), (std::vector<Record>{{WM_ACTIVATEAPP, 1, 0}}));
    EXPECT_EQ(window(SDL_WINDOWEVENT_FOCUS_LOST), (std::vector<Record>{{WM_ACTIVATEAPP, 0, 0}}));
    EXPECT_EQ(window(SDL_WINDOWEVENT_MINIMIZED), (std::vector<Record>{{WM_SIZE, SIZE_MINIMIZED, 0}}));
    EXPECT_EQ(window(SDL_WINDOWEVENT_RESTORED), (std::vector<Record>{{WM_SIZE, SIZE_RESTORED, 0}}));
    // The position is packed like a mouse point, so (30, -4) becomes 0xFFFC001E.
    EXPECT_EQ(window(SDL_WINDOWEVENT_MOVED, 30, -4), (std::vector<Record>{{WM_MOVE, 0, Point(30, -4)}}));
    EXPECT_EQ(window(SDL_WINDOWEVENT_EXPOSED), (std::vector<Record>{{WM_PAINT, 0, 0}}));
    EXPECT_EQ(window(SDL_WINDOWEVENT_CLOSE), (std::vector<Record>{{WM_CLOSE, 0, 0}}));
    EXPECT_EQ(window(SDL_WINDOWEVENT_LEAVE), (std::vector<Record>{{WM_MOUSELEAVE, 0, 0}}));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Quitting gives the same message as closing the window, so one handler can serve both.
    EXPECT_EQ(t(quit), (std::vector<Record>{{WM_CLOSE, 0, 0}}));
}

TEST(EventTranslator, HeadlessWindowsDeliverPostedMessagesInOrder) {
    Window window("t", 64, 48, false);
    ASSERT_TRUE(window.headless());
    WindowMessage message;
    // An empty queue returns false at once instead of waiting for a message.
    EXPECT_FALSE(window.next_message(message));
    window.post_message({&window, WM_KEYDOWN, 'A', 0});
    window.post_message({&window, WM_CLOSE, 0, 0});
    ASSERT_TRUE(window.next_message(message));
    EXPECT_EQ(message.message, WM_KEYDOWN);
    // Unlike the records above, a posted message keeps its target window.
    EXPECT_EQ(message.target, &window);
    ASSERT_TRUE(window.next_message(message));
    EXPECT_EQ(message.message, WM_CLOSE);
    EXPECT_FALSE(window.next_message(message));
}
