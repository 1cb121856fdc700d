/*
 * Turns a message box request into an answer. Each message_box overload converts its text to UTF-8
 * and builds a ButtonSet, and show then tries three ways in order: the newest living recorder, an
 * SDL box when there is a display, and finally the default answer with a log line on stderr. The
 * recorder pointer is shared by all threads, so it is read and changed only under recording_mutex.
 */
#include "platform/message_box.h"

#include "platform/code_page.h"
#include "platform/headless.h"

#include <SDL.h>

#include <cstdio>
#include <mutex>
#include <utility>

namespace platform {
namespace {

// Guards the recorder pointer and also each recorder's script position and records.
std::mutex recording_mutex;
MessageBoxRecorder* recorder = nullptr;

const char* button_label(int answer) {
    switch (answer) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    case IDTRYAGAIN: return "Try Again";
    case IDCONTINUE: return "Continue";
    }
    return "?";
}

Uint32 sdl_icon_flags(unsigned type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return SDL_MESSAGEBOX_ERROR;
    case MB_ICONEXCLAMATION: return SDL_MESSAGEBOX_WARNING;
    case MB_ICONQUESTION:
    case MB_ICONASTERISK: return SDL_MESSAGEBOX_INFORMATION;
    }
    return 0;
}

struct Button {
    int answer;
    std::string label;
};

// The buttons of a box: the answers and labels, the default answer, the one Escape gives (none
// when -1) and the one closing the box gives.
struct ButtonSet {
    std::vector<Button> buttons;
    int default_answer = IDOK;
    int escape_answer = -1;
    int close_answer = IDOK;
};

// Derives the three special answers from the type. MB_YESNO has no Cancel and two buttons, so
// Escape gets -1 (no button) and closing the box gives the default, IDYES unless the type selects
// another.
ButtonSet standard_buttons(unsigned type) {
    ButtonSet set;
    const std::vector<int> answers = message_box_buttons(type);
    set.default_answer = message_box_default_answer(type);
    bool has_cancel = false;
    for (int a : answers) {
        set.buttons.push_back({a, button_label(a)});
        has_cancel = has_cancel || a == IDCANCEL;
    }
    // Escape answers Cancel where the set has it, as on Windows; an OK-only box also closes with Escape.
    set.escape_answer = has_cancel ? IDCANCEL : answers.size() == 1 ? answers.front() : -1;
    set.close_answer = has_cancel ? IDCANCEL : set.default_answer;
    return set;
}

// The SDL box; false when SDL cannot show one.
bool show_sdl_box(const std::string& text, const std::string& caption, unsigned type, const ButtonSet& set,
                  int& answer) {
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (const Button& b : set.buttons) {
        Uint32 flags = 0;
        // One button may carry both flags, as the single button of an OK box does.
        if (b.answer == set.default_answer)
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (b.answer == set.escape_answer)
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        // SDL gets a pointer into the set's own label, so the set must outlive the call that shows
        // the box.
        buttons.push_back({flags, b.answer, b.label.c_str()});
    }
    const SDL_MessageBoxData data = {
        sdl_icon_flags(type), nullptr, caption.c_str(), text.c_str(), static_cast<int>(buttons.size()),
        buttons.data(),       nullptr};
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0)
        return false;
    // A box closed without a button press leaves `pressed` negative; a custom box's first button
    // is 0, so zero counts as a press.
    answer = pressed >= 0 ? pressed : set.close_answer;
    return true;
}

// Returns a reference into the set, or to a static string when no button has the answer, which a
// scripted answer can cause.
const std::string& answer_label(const ButtonSet& set, int answer) {
    for (const Button& b : set.buttons)
        if (b.answer == answer)
            return b.label;
    static const std::string unknown = "?";
    return unknown;
}

void log_box(const std::string& text, const std::string& caption, const std::string& answer) {
    print_headless_message("box", caption + ": " + text + " -> " + answer);
}

} // namespace

void print_headless_message(std::string_view kind, std::string_view line) {
    // The views need not end in a null character, so their lengths are passed as precisions.
    std::fprintf(stderr, "[message %.*s] %.*s\n", int(kind.size()), kind.data(), int(line.size()), line.data());
}

// Declared outside the unnamed namespace because MessageBoxRecorder names
// platform::MessageBoxRecording as its friend; a type inside that namespace would be a different
// one, without access to the private members.
struct MessageBoxRecording {
    static bool record(const std::string& text, const std::string& caption, unsigned type, const ButtonSet& set,
                       const std::vector<std::string>& labels, int& answer) {
        // Held to the end, so that with boxes on several threads the answers are taken and
        // recorded in the same order, and the recorder cannot finish its destructor meanwhile.
        std::lock_guard<std::mutex> lock(recording_mutex);
        if (!recorder)
            return false;
        MessageBoxRecorder& r = *recorder;
        // With the script {IDNO}, the first box gets IDNO and later ones their own default. A
        // scripted answer is not checked against the box's buttons.
        answer = r.next_answer_ < r.script_.size() ? r.script_[r.next_answer_++] : set.default_answer;
        log_box(text, caption, answer_label(set, answer));
        r.records_.push_back({text, caption, type, answer, labels});
        return true;
    }
};

namespace {

int show(const std::string& text, const std::string& caption, unsigned type, const ButtonSet& set,
         const std::vector<std::string>& labels = {}) {
    int recorded = 0;
    if (MessageBoxRecording::record(text, caption, type, set, labels, recorded))
        return recorded;
    // Stands when there is no display or SDL fails to show the box, so the caller gets an answer
    // in every case.
    int answer = set.default_answer;
    if (!is_headless() && show_sdl_box(text, caption, type, set, answer))
        return answer;
    log_box(text, caption, answer_label(set, answer));
    return answer;
}

} // namespace

std::vector<int> message_box_buttons(unsigned type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    }
    // MB_OK and the type values not listed above end here, so the result is never empty and
    // front() is valid for callers.
    return {IDOK};
}

int message_box_default_answer(unsigned type) {
    const std::vector<int> buttons = message_box_buttons(type);
    // The default-button bits become an index: MB_DEFBUTTON2 is 0x100, which gives 1 and picks
    // IDNO in an MB_YESNO box; MB_DEFBUTTON3 gives 2, past the end, and falls back to IDYES.
    const size_t index = (type & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

int message_box(std::string_view text, std::string_view caption, unsigned type) {
    return show(cp1251::to_utf8(text), cp1251::to_utf8(caption), type, standard_buttons(type));
}

int message_box(std::wstring_view text, std::wstring_view caption, unsigned type) {
    return show(cp1251::wide_to_utf8(text), cp1251::wide_to_utf8(caption), type, standard_buttons(type));
}

int message_box(std::string_view text, std::string_view caption, unsigned type,
                const std::vector<std::string>& button_labels) {
    ButtonSet set;
    for (size_t i = 0; i < button_labels.size(); ++i)
        set.buttons.push_back({int(i), button_labels[i]});
    set.default_answer = 0;
    // Three labels give 2 for Escape and closing; an empty list gives 0 rather than -1.
    set.escape_answer = set.close_answer = button_labels.empty() ? 0 : int(button_labels.size()) - 1;
    return show(cp1251::to_utf8(text), cp1251::to_utf8(caption), type, set, button_labels);
}

MessageBoxRecorder::MessageBoxRecorder(std::vector<int> answers) : script_(std::move(answers)) {
    std::lock_guard<std::mutex> lock(recording_mutex);
    // Each recorder remembers the one it displaces and its destructor puts that back, so recorders
    // must end in the reverse order of their creation.
    previous_ = recorder;
    recorder = this;
}

MessageBoxRecorder::~MessageBoxRecorder() {
    std::lock_guard<std::mutex> lock(recording_mutex);
    recorder = previous_;
}

std::vector<MessageBoxRecord> MessageBoxRecorder::records() const {
    // The copy is made under the lock, so boxes recorded later do not change what the caller
    // holds.
    std::lock_guard<std::mutex> lock(recording_mutex);
    return records_;
}

} // namespace platform
