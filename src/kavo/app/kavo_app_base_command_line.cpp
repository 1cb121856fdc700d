// The command line: demo recording and playback, screen-saver mode, the working folder, and a
// deliberate crash for testing the crash handling.
#include <algorithm>
#include <charconv>
#include <csignal>
#include <set>
#include <vector>

#include "kavo/app/kavo_app_base.h"
#include "platform/code_page.h"
#include "platform/command_line.h"
#include "platform/file_system.h"

namespace Kavo {
namespace {

// The leading number of the text as the C library's "%d" reads it; 0 when none.
bool ReadLeadingInt(std::string_view text, int& value) {
    // from_chars accepts neither leading blanks nor a plus sign, though "%d" does, so both are
    // stepped over first.
    size_t at = text.find_first_not_of(" \t\n\v\f\r");
    if (at == std::string_view::npos)
        return false;
    if (text[at] == '+')
        ++at;
    // Text after the digits is ignored: "12.dmo" reads as 12. Without digits, or with a number too
    // large for int, the call fails and value keeps what it held.
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    return error == std::errc();
}

// A missing, non-numeric or out-of-range value comes out as 0, which the callers replace with
// their own default.
int ValueOrZero(const std::string& value) {
    int number = 0;
    return ReadLeadingInt(value, number) ? number : 0;
}

} // namespace

void KavoAppBase::ReadCommandLine() {
    const std::string line = platform::command_line();
    size_t nameEnd = 0;
    // A quoted program path may contain spaces, so the search for the separating space starts at
    // the closing quote. An unclosed quote swallows the whole line and leaves no options.
    if (!line.empty() && line[0] == '"') {
        nameEnd = line.find('"', 1);
        if (nameEnd == std::string::npos)
            nameEnd = line.size();
    }
    const size_t space = line.find(' ', nameEnd);
    if (space != std::string::npos)
        SplitCommandLine(line.substr(space + 1));
    mCommandLineParsed = true;
}

void KavoAppBase::SplitCommandLine(const std::string& text) {
    std::string name;
    std::string value;
    bool quoted = false;
    bool inValue = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The last character is added to the name or value before the option is handed over, so
        // the text needs no trailing space.
        bool optionEnds = i + 1 == text.size();
        if (c == '"') {
            quoted = !quoted;
            // A closing quote ends the option by itself: -changedir="C:\My Folder" gives the value
            // with its space kept.
            if (!quoted)
                optionEnds = true;
        } else if (c == ' ' && !quoted) {
            optionEnds = true;
        } else if (c == '=') {
            inValue = true;
        } else {
            (inValue ? value : name) += c;
        }
        if (optionEnds) {
            // The name is empty after doubled spaces, or at the space following a closing quote;
            // neither counts as an option.
            if (!name.empty())
                HandleCommandLineOption(name, value);
            name.clear();
            value.clear();
            inValue = false;
        }
    }
}

// Options take effect in the order given, so of several play and record options the last one
// decides the mode.
void KavoAppBase::HandleCommandLineOption(const std::string& name, const std::string& value) {
    if (name == "-play") {
        mPlayingDemo = true;
        mRecordingDemo = false;
    } else if (name == "-recnum") {
        int count = ValueOrZero(value);
        if (count < 1)
            count = 5;
        // The call returns the highest number in use. With demos 3 to 7 and a count of 5 it
        // deletes demo 3 and returns 7, so the new recording is number 8.
        const int number = GetNextDemoNumber(mDemoPrefix, count, true) + 1;
        mDemoFileName = InAppDataFolder(mDemoPrefix + std::to_string(number) + ".dmo");
        mRecordingDemo = true;
        mPlayingDemo = false;
    } else if (name == "-playnum") {
        // The value counts back from the newest demo, starting at 1: with 7 the newest, no value
        // or 1 plays demo 7 and 3 plays demo 5.
        const int back = std::max(ValueOrZero(value) - 1, 0);
        const int number = GetNextDemoNumber(mDemoPrefix, 0, false) - back;
        mDemoFileName = mDemoPrefix + std::to_string(number) + ".dmo";
        mRecordingDemo = false;
        mPlayingDemo = true;
    } else if (name == "-record") {
        mRecordingDemo = true;
        mPlayingDemo = false;
    } else if (name == "-demofile") {
        mDemoFileName = InAppDataFolder(value);
    } else if (name == "-crash") {
        // Raised, not provoked: the installed crash handler sees an access violation.
        std::raise(SIGSEGV);
    } else if (name == "-screensaver") {
        mScreenSaverMode = true;
    } else if (name == "-changedir") {
        mProgramFolder = value;
    } else {
        PopupW(GetString("INVALID_COMMANDLINE_PARAM", L"Invalid command line parameter: ") +
               platform::cp1251::to_wide(name));
        ExitWithCode(1);
    }
}

// Returns the highest demo number found, not the next free one, and 0 when there is none. At most
// one file is deleted per call, however far the number of demos exceeds count.
int KavoAppBase::GetNextDemoNumber(const std::string& prefix, int count, bool deleteOldest) {
    std::vector<platform::FindData> found;
    if (!platform::find_files(prefix + "*.dmo", found))
        return 0;
    // The set is ordered, so its first element is the oldest demo and its last the newest.
    std::set<int> numbers;
    for (const platform::FindData& file : found) {
        int number = 0;
        if (file.name.size() > prefix.size() && file.name.compare(0, prefix.size(), prefix) == 0 &&
            ReadLeadingInt(std::string_view(file.name).substr(prefix.size()), number))
            numbers.insert(number);
    }
    if (numbers.empty())
        return 0;
    if (deleteOldest && static_cast<int>(numbers.size()) >= count)
        platform::delete_file(prefix + std::to_string(*numbers.begin()) + ".dmo");
    return *numbers.rbegin();
}

} // namespace Kavo
