#include "platform/message_box.h"

#include "platform/code_page.h"
#include "platform/headless.h"

#include <SDL.h>

#include <cstdio>
#include <mutex>
#include <utility>

namespace platform {
namespace {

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

// The SDL box; false when SDL cannot show one.
bool show_sdl_box(const std::string& text, const std::string& caption, unsigned type, int& answer) {
    const std::vector<int> answers = message_box_buttons(type);
    const int default_answer = message_box_default_answer(type);
    const bool has_cancel = [&] {
        for (int a : answers)
            if (a == IDCANCEL) return true;
        return false;
    }();
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (int a : answers) {
        Uint32 flags = 0;
        if (a == default_answer) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        // Escape answers Cancel where the set has it, as on Windows; an OK-only
        // box also closes with Escape.
        if (a == IDCANCEL || (!has_cancel && answers.size() == 1)) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons.push_back({flags, a, button_label(a)});
    }
    const SDL_MessageBoxData data = {sdl_icon_flags(type), nullptr, caption.c_str(), text.c_str(),
                                     static_cast<int>(buttons.size()), buttons.data(), nullptr};
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) return false;
    // Closing the box without a button counts as its Escape answer.
    answer = pressed >= 0 ? pressed : (has_cancel ? IDCANCEL : default_answer);
    return true;
}

void log_box(const std::string& text, const std::string& caption, int answer) {
    std::fprintf(stderr, "[message box] %s: %s -> %s\n", caption.c_str(), text.c_str(), button_label(answer));
}

} // namespace

struct MessageBoxRecording {
    static bool record(const std::string& text, const std::string& caption, unsigned type, int& answer) {
        std::lock_guard<std::mutex> lock(recording_mutex);
        if (!recorder) return false;
        MessageBoxRecorder& r = *recorder;
        answer = r.next_answer_ < r.script_.size() ? r.script_[r.next_answer_++] : message_box_default_answer(type);
        log_box(text, caption, answer);
        r.records_.push_back({text, caption, type, answer});
        return true;
    }
};

namespace {

int show(std::string text, std::string caption, unsigned type) {
    int recorded = 0;
    if (MessageBoxRecording::record(text, caption, type, recorded)) return recorded;
    int answer = message_box_default_answer(type);
    if (!is_headless() && show_sdl_box(text, caption, type, answer)) return answer;
    log_box(text, caption, answer);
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
    return {IDOK};
}

int message_box_default_answer(unsigned type) {
    const std::vector<int> buttons = message_box_buttons(type);
    const size_t index = (type & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

int message_box(std::string_view text, std::string_view caption, unsigned type) {
    return show(cp1251::to_utf8(text), cp1251::to_utf8(caption), type);
}

int message_box(std::wstring_view text, std::wstring_view caption, unsigned type) {
    return show(cp1251::wide_to_utf8(text), cp1251::wide_to_utf8(caption), type);
}

MessageBoxRecorder::MessageBoxRecorder(std::vector<int> answers) : script_(std::move(answers)) {
    std::lock_guard<std::mutex> lock(recording_mutex);
    previous_ = recorder;
    recorder = this;
}

MessageBoxRecorder::~MessageBoxRecorder() {
    std::lock_guard<std::mutex> lock(recording_mutex);
    recorder = previous_;
}

std::vector<MessageBoxRecord> MessageBoxRecorder::records() const {
    std::lock_guard<std::mutex> lock(recording_mutex);
    return records_;
}

} // namespace platform
