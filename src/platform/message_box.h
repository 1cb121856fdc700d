#pragma once
// Stand-in for the system message box. With a display it shows an SDL message
// box; headless (or while a MessageBoxRecorder lives) it logs the box to
// stderr, records it and answers from a script. Flags and answers keep the
// Windows values, which callers compare against.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Button sets (the low four bits of the type).
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_CANCELTRYCONTINUE = 0x6;
constexpr unsigned MB_TYPEMASK = 0xF;
// Icons.
constexpr unsigned MB_ICONHAND = 0x10;
constexpr unsigned MB_ICONERROR = MB_ICONHAND;
constexpr unsigned MB_ICONSTOP = MB_ICONHAND;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr unsigned MB_ICONASTERISK = 0x40;
constexpr unsigned MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr unsigned MB_ICONMASK = 0xF0;
// Default button.
constexpr unsigned MB_DEFBUTTON1 = 0x000;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
constexpr unsigned MB_DEFMASK = 0xF00;
// Modality and placement: accepted; a box here is always modal and on top.
constexpr unsigned MB_APPLMODAL = 0x0000;
constexpr unsigned MB_SYSTEMMODAL = 0x1000;
constexpr unsigned MB_TASKMODAL = 0x2000;
constexpr unsigned MB_SETFOREGROUND = 0x10000;
constexpr unsigned MB_TOPMOST = 0x40000;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

// The answers of a button set's buttons, left to right.
std::vector<int> message_box_buttons(unsigned type);
// The answer of the default button the type selects (the first button when
// the type names a button the set does not have).
int message_box_default_answer(unsigned type);

// Shows a box and returns the answer. Text and caption are Windows-1251.
int message_box(std::string_view text, std::string_view caption, unsigned type);
// The same with UTF-16 text and caption.
int message_box(std::wstring_view text, std::wstring_view caption, unsigned type);

// A box with buttons of the caller's labels (UTF-8), left to right, and the icon bits of
// `type`; returns the index of the pressed button. The first is the default; Escape and
// closing the box answer the last.
int message_box(std::string_view text, std::string_view caption, unsigned type,
                const std::vector<std::string>& button_labels);

// One line on stderr, "[message KIND] LINE" (UTF-8): how a headless run shows what the player
// would have read, a box's or the game's own message screen's.
void print_headless_message(std::string_view kind, std::string_view line);

struct MessageBoxRecord {
    std::string text;    // UTF-8
    std::string caption; // UTF-8
    unsigned type = 0;
    int answer = 0;
    std::vector<std::string> buttons; // labels of a box with the caller's buttons, else empty
};

// While alive, every box on any thread is recorded here instead of shown and
// answered with the next scripted answer, or with its default button once the
// script runs out. Recorders nest: the newest one records.
class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(std::vector<int> answers = {});
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    std::vector<MessageBoxRecord> records() const;

private:
    friend struct MessageBoxRecording;
    std::vector<int> script_;
    size_t next_answer_ = 0;
    std::vector<MessageBoxRecord> records_;
    MessageBoxRecorder* previous_ = nullptr;
};

} // namespace platform
