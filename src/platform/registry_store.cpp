#include "platform/registry_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/code_page.h"
#include "platform/file_replace.h"
#include "platform/file_system.h"
#include "platform/home_folder.h"
#include "platform/host_path.h"
#include "platform/keep_aside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::string_view kHeader = "Kavo registry 1";
constexpr uint32_t kTypeString = 1;
constexpr uint32_t kTypeBinary = 3;
constexpr uint32_t kTypeDword = 4;
constexpr char kHexDigits[] = "0123456789abcdef";

bool names_equal(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold_case_cp1251(a[i]) != fold_case_cp1251(b[i]))
            return false;
    return true;
}

// Names and texts keep their exact bytes: anything but plain printable ASCII, and the characters
// that delimit, is written as %HH.
std::string escape(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E || c == '%' || c == '"' || c == '[' || c == ']') {
            out += '%';
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool hex_byte(std::string_view text, size_t at, char& byte) {
    if (at + 2 > text.size())
        return false;
    const int high = hex_value(text[at]);
    const int low = hex_value(text[at + 1]);
    if (high < 0 || low < 0)
        return false;
    byte = static_cast<char>(high * 16 + low);
    return true;
}

bool unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"' || text[i] == '[' || text[i] == ']')
            return false;
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        char byte = 0;
        if (!hex_byte(text, i + 1, byte))
            return false;
        out += byte;
        i += 2;
    }
    return true;
}

bool parse_hex_list(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); i += 3) {
        char byte = 0;
        if (!hex_byte(text, i, byte) || (i + 2 < text.size() && text[i + 2] != ','))
            return false;
        out += byte;
    }
    return text.empty() || text.back() != ',';
}

bool parse_type_number(std::string_view text, uint32_t& type) {
    if (text.empty() || text.size() > 8)
        return false;
    type = 0;
    for (const char c : text) {
        const int digit = hex_value(c);
        if (digit < 0)
            return false;
        type = type * 16 + uint32_t(digit);
    }
    return true;
}

// `"name"=` followed by dword:XXXXXXXX, sz:"text", hex:list or hex(T):list.
bool parse_value(std::string_view line, RegistryStore::Value& value) {
    const size_t close = line.find('"', 1);
    if (close == std::string_view::npos || close + 1 >= line.size() || line[close + 1] != '=')
        return false;
    if (!unescape(line.substr(1, close - 1), value.name))
        return false;
    const std::string_view rest = line.substr(close + 2);
    if (rest.starts_with("dword:")) {
        const std::string_view digits = rest.substr(6);
        uint32_t number = 0;
        if (digits.size() != 8 || !parse_type_number(digits, number))
            return false;
        value.type = kTypeDword;
        value.data.assign(4, '\0');
        for (int i = 0; i < 4; ++i)
            value.data[size_t(i)] = static_cast<char>((number >> (8 * i)) & 0xFF);
        return true;
    }
    if (rest.starts_with("sz:\"")) {
        if (rest.size() < 5 || rest.back() != '"')
            return false;
        value.type = kTypeString;
        return unescape(rest.substr(4, rest.size() - 5), value.data);
    }
    if (rest.starts_with("hex:")) {
        value.type = kTypeBinary;
        return parse_hex_list(rest.substr(4), value.data);
    }
    if (rest.starts_with("hex(")) {
        const size_t end = rest.find("):");
        return end != std::string_view::npos && parse_type_number(rest.substr(4, end - 4), value.type) &&
               parse_hex_list(rest.substr(end + 2), value.data);
    }
    return false;
}

std::string format_value(const RegistryStore::Value& value) {
    std::string line = "\"" + escape(value.name) + "\"=";
    if (value.type == kTypeDword && value.data.size() == 4) {
        uint32_t number = 0;
        for (int i = 3; i >= 0; --i)
            number = number << 8 | static_cast<unsigned char>(value.data[size_t(i)]);
        char digits[16];
        std::snprintf(digits, sizeof(digits), "dword:%08x", number);
        return line + digits;
    }
    if (value.type == kTypeString)
        return line + "sz:\"" + escape(value.data) + "\"";
    if (value.type == kTypeBinary) {
        line += "hex:";
    } else {
        char prefix[24];
        std::snprintf(prefix, sizeof(prefix), "hex(%x):", value.type);
        line += prefix;
    }
    for (size_t i = 0; i < value.data.size(); ++i) {
        const auto byte = static_cast<unsigned char>(value.data[i]);
        if (i != 0)
            line += ',';
        line += kHexDigits[byte >> 4];
        line += kHexDigits[byte & 15];
    }
    return line;
}

// Key* or const Key*, as the keys are.
template <class Keys>
auto* find_key(Keys& keys, std::string_view name) {
    for (auto& key : keys)
        if (names_equal(key.name, name))
            return &key;
    return static_cast<decltype(&keys.front())>(nullptr);
}

template <class KeyType>
auto find_value(KeyType& key, std::string_view name) {
    auto it = key.values.begin();
    while (it != key.values.end() && !names_equal(it->name, name))
        ++it;
    return it;
}

// The value, or null when its key or itself does not exist.
const RegistryStore::Value* find_existing(const std::vector<RegistryStore::Key>& keys, std::string_view key,
                                          std::string_view name) {
    const RegistryStore::Key* found = find_key(keys, key);
    if (found == nullptr)
        return nullptr;
    const auto value = find_value(*found, name);
    return value == found->values.end() ? nullptr : &*value;
}

// The held files of the process by path: their keys as held, and whether any changed.
struct HeldFile {
    int holds = 0;
    bool changed = false;
    std::vector<RegistryStore::Key> keys;
};

std::mutex held_mutex;

std::map<std::string, HeldFile>& held_files() {
    static std::map<std::string, HeldFile> files;
    return files;
}

HeldFile* held_file(const std::string& path) {
    const auto found = held_files().find(path);
    return found == held_files().end() ? nullptr : &found->second;
}

// The whole file into `text`; false with the errno value on a failure (a folder in its place, a
// read error).
bool read_text(const std::string& path, std::string& text, int& error) {
    text.clear();
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        error = errno;
        return false;
    }
    struct stat st;
    bool read = ::fstat(file, &st) == 0;
    error = read ? 0 : errno;
    if (read && S_ISDIR(st.st_mode)) {
        read = false;
        error = EISDIR;
    }
    std::vector<char> block(1 << 16);
    for (int64_t n = 1; read && n > 0;) {
        n = read_file_once(file, block.data(), block.size());
        if (n < 0) {
            read = false;
            error = errno;
        } else {
            text.append(block.data(), size_t(n));
        }
    }
    ::close(file);
    return read;
}

// What tells one version of the file from another: a replacing write makes a new file (another
// inode).
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t changed_ns = 0;

    bool operator==(const FileStamp&) const = default;
};

int64_t nanoseconds(const timespec& time) { return int64_t(time.tv_sec) * 1000000000 + time.tv_nsec; }

FileStamp stamp_of(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return {true, st.st_dev, st.st_ino, st.st_size, std::max(nanoseconds(st.st_mtim), nanoseconds(st.st_ctim))};
}

int64_t now_ns() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

// A file changed this close to its reading may change again within the file system's clock tick
// with its stamp unchanged: such a parse is not trusted the next time.
constexpr int64_t stamp_tick_ns = 50'000'000;

// The last parse of each store file of the process, so that a read does not parse the file again.
struct ParsedFile {
    FileStamp stamp;
    bool trusted = false;
    std::vector<RegistryStore::Key> keys;
    // The file's bytes as last read or written, when they read whole: a write of the same text is
    // left out.
    std::string text;
    // The disk failed every read of it: it is neither read again nor written over in this process.
    bool left_alone = false;
    // The file in place is damaged: its lines that read are the keys. It stays until a write makes
    // it anew, which keeps its bytes aside.
    bool damaged = false;
    // Where its damaged bytes were kept aside, or empty.
    std::string kept;
    // Why the damaged file could not be written anew, or empty.
    std::string rewrite_failure;
    bool refusal_reported = false;
};

std::map<std::string, ParsedFile>& parsed_files() {
    static std::map<std::string, ParsedFile> files;
    return files;
}

} // namespace

std::string RegistryStore::user_store_path(std::string_view folder) {
    const std::string base = per_user_folder("XDG_CONFIG_HOME", ".config");
    if (base.empty())
        return {};
    std::string sub = cp1251::to_utf8(folder);
    for (char& c : sub)
        if (c == '\\')
            c = '/';
    while (!sub.empty() && sub.back() == '/')
        sub.pop_back();
    return base + "/" + (sub.empty() ? "" : sub + "/") + "registry.reg";
}

std::string RegistryStore::format(const std::vector<Key>& keys) {
    std::string text = std::string(kHeader) + "\n";
    for (const Key& key : keys) {
        text += "\n[" + escape(key.name) + "]\n";
        for (const Value& value : key.values)
            text += format_value(value) + "\n";
    }
    return text;
}

bool RegistryStore::parse(std::string_view text, std::vector<Key>& keys, std::vector<std::string>* dropped) {
    keys.clear();
    bool header = false;
    bool whole = true;
    // Values after a key line that could not be read belong to no key we know.
    bool in_lost_key = false;
    const auto drop = [&](std::string_view line) {
        whole = false;
        if (dropped != nullptr)
            dropped->push_back(escape(line));
    };
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        if (!header && line == kHeader) {
            header = true;
        } else if (line.front() == '[' || (line.back() == ']' && line.front() != '"')) {
            // A key line that lost a bracket still names its key: its values stay with it (reported).
            std::string_view name = line;
            if (name.front() == '[')
                name.remove_prefix(1);
            if (!name.empty() && name.back() == ']')
                name.remove_suffix(1);
            Key key;
            in_lost_key = name.empty() || !unescape(name, key.name);
            if (in_lost_key || line.size() != name.size() + 2)
                drop(line);
            if (!in_lost_key)
                keys.push_back(std::move(key));
        } else {
            Value value;
            if (in_lost_key || line.front() != '"' || keys.empty() || !parse_value(line, value))
                drop(line);
            else
                keys.back().values.push_back(std::move(value));
        }
    }
    if (!header) {
        whole = false;
        if (dropped != nullptr)
            dropped->insert(dropped->begin(), "(the header line \"" + std::string(kHeader) + "\")");
    }
    return whole;
}

std::vector<RegistryStore::Key> RegistryStore::read_file_(bool report_damage, bool& left_alone, std::string& text,
                                                          bool& damaged) const {
    std::vector<Key> keys;
    text.clear();
    damaged = false;
    recover_replaced_host_file(path_, [](const std::string& file) {
        std::string text;
        int error = 0;
        std::vector<Key> parsed;
        return read_text(file, text, error) && parse(text, parsed);
    });
    struct stat st;
    if (::lstat(path_.c_str(), &st) != 0 && errno == ENOENT)
        return keys;
    int error = 0;
    // A disk that failed one read may give the next.
    bool read = read_text(path_, text, error) || (error != EISDIR && read_text(path_, text, error));
    if (!read && error != EISDIR) {
        // What it holds is unknown, and may be whole: the settings start from their defaults and
        // the file stays as it is.
        left_alone = true;
        report(path_ + " could not be read (" + error_text(error) +
               "): the settings start from their defaults; the file is left as it is and not written over");
        return keys;
    }
    if (!read) {
        // A folder in its place: kept out of the way, so that the next write does not fail on it.
        const std::string folder_kept = keep_aside_host(path_);
        report(path_ + " could not be read (" + error_text(error) + "): the settings start from their defaults; " +
               (folder_kept.empty() ? "the file could not be kept aside" : "the file is kept as " + folder_kept));
        return keys;
    }
    std::vector<std::string> dropped;
    if (parse(text, keys, &dropped))
        return keys;
    // What could be read is written anew (file_keys_), the damaged bytes kept aside by that write:
    // till one succeeds they stay in place, the only copy of the lines that do not read.
    text.clear();
    damaged = true;
    if (report_damage) {
        std::string complaint = path_ + ": lines that are not part of a registry store were dropped or read in part:";
        for (const std::string& line : dropped)
            complaint += "\n  " + line;
        report(complaint);
    }
    return keys;
}

std::vector<RegistryStore::Key>& RegistryStore::file_keys_() const {
    ParsedFile& parsed = parsed_files()[path_];
    if (parsed.left_alone)
        return parsed.keys;
    const FileStamp stamp = stamp_of(path_);
    if (!parsed.trusted || stamp != parsed.stamp) {
        const int64_t started = now_ns();
        // A version of the file parsed before has had its damage reported, as has one left in place.
        const bool report_damage = !parsed.damaged && (!parsed.stamp.exists || stamp != parsed.stamp);
        parsed.keys = read_file_(report_damage, parsed.left_alone, parsed.text, parsed.damaged);
        parsed.stamp = stamp_of(path_);
        parsed.trusted = !parsed.stamp.exists || started - parsed.stamp.changed_ns > stamp_tick_ns;
        // Made anew at once: the settings that could be read are kept, whatever this run changes.
        if (parsed.damaged && parsed.rewrite_failure.empty())
            write_file_(parsed.keys);
    }
    return parsed.keys;
}

std::vector<RegistryStore::Key>& RegistryStore::current_keys_() const {
    if (HeldFile* held = held_file(path_))
        return held->keys;
    return file_keys_();
}

bool RegistryStore::write_file_(const std::vector<Key>& keys) const {
    if (path_.empty())
        return false;
    if (ParsedFile& parsed = parsed_files()[path_]; parsed.left_alone) {
        if (!parsed.refusal_reported)
            report(path_ + " is left as it is in this run: the settings changed are not written");
        parsed.refusal_reported = true;
        return false;
    }
    const std::string text = format(keys);
    if (ParsedFile& parsed = parsed_files()[path_];
        parsed.trusted && parsed.stamp.exists && parsed.text == text && stamp_of(path_) == parsed.stamp)
        return true;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), error);
    // A damaged file's bytes are kept aside by the write that replaces it, and only by one that does.
    std::string kept;
    if (ParsedFile& parsed = parsed_files()[path_]; parsed.damaged)
        kept = keep_aside_until_replaced_host(path_);
    const ReplaceResult written = replace_host_file_contents(path_, text);
    if (!written) {
        if (!kept.empty())
            put_back_kept_host(path_, kept);
        const std::string reason = std::string(replace_step_name(written.step)) + ": " + error_text(written.error);
        ParsedFile& parsed = parsed_files()[path_];
        if (parsed.damaged) {
            if (parsed.rewrite_failure.empty())
                parsed.rewrite_failure = reason;
        } else {
            // The parse may hold changes the file did not take: the next read parses the file again.
            parsed_files().erase(path_);
        }
        report("Could not write " + path_ + ": " + reason);
        return false;
    }
    ParsedFile& parsed = parsed_files()[path_];
    if (parsed.damaged) {
        parsed.damaged = false;
        parsed.kept = kept;
        report(path_ + " was written anew from the settings that could be read" +
               (kept.empty() ? std::string("; its damaged bytes could not be kept aside")
                             : "; its damaged bytes are kept as " + kept));
    }
    if (&parsed.keys != &keys)
        parsed.keys = keys;
    parsed.text = text;
    // The write made a new file of its own: its stamp names these keys.
    parsed.stamp = stamp_of(path_);
    parsed.trusted = true;
    return true;
}

bool RegistryStore::left_alone() const {
    const std::lock_guard lock(held_mutex);
    const auto found = parsed_files().find(path_);
    return found != parsed_files().end() && found->second.left_alone;
}

std::string RegistryStore::kept_aside() const {
    const std::lock_guard lock(held_mutex);
    const auto found = parsed_files().find(path_);
    return found != parsed_files().end() ? found->second.kept : std::string();
}

std::string RegistryStore::rewrite_failure() const {
    const std::lock_guard lock(held_mutex);
    const auto found = parsed_files().find(path_);
    return found != parsed_files().end() && found->second.damaged ? found->second.rewrite_failure : std::string();
}

std::vector<RegistryStore::Key> RegistryStore::load() const {
    const std::lock_guard lock(held_mutex);
    return file_keys_();
}

bool RegistryStore::save(const std::vector<Key>& keys) const {
    const std::lock_guard lock(held_mutex);
    return write_file_(keys);
}

void RegistryStore::report(const std::string& complaint) const {
    if (reporter_)
        reporter_(complaint);
    else
        std::fprintf(stderr, "[registry] %s\n", complaint.c_str());
}

bool RegistryStore::read(std::string_view key, std::string_view name, uint32_t& type, std::string& data) const {
    const std::lock_guard lock(held_mutex);
    const Value* value = find_existing(current_keys_(), key, name);
    if (value == nullptr)
        return false;
    type = value->type;
    data = value->data;
    return true;
}

bool RegistryStore::write(std::string_view key, std::string_view name, uint32_t type, const void* data, size_t length) {
    const std::lock_guard lock(held_mutex);
    HeldFile* held = held_file(path_);
    std::vector<Key>& keys = current_keys_();
    Key* found = find_key(keys, key);
    if (found == nullptr) {
        keys.push_back(Key{std::string(key), {}});
        found = &keys.back();
    }
    const std::string bytes = length > 0 ? std::string(static_cast<const char*>(data), length) : std::string();
    const auto value = find_value(*found, name);
    if (value == found->values.end())
        found->values.push_back(Value{std::string(name), type, bytes});
    else if (value->type == type && value->data == bytes)
        return true; // the file already holds it: no rewrite, no flush
    else
        *value = Value{value->name, type, bytes};
    if (held == nullptr)
        return write_file_(keys);
    held->changed = true;
    return true;
}

bool RegistryStore::erase(std::string_view key, std::string_view name) {
    const std::lock_guard lock(held_mutex);
    HeldFile* held = held_file(path_);
    std::vector<Key>& keys = current_keys_();
    const Value* value = find_existing(keys, key, name);
    if (value == nullptr)
        return false;
    std::vector<Value>& values = find_key(keys, key)->values;
    values.erase(values.begin() + (value - values.data()));
    if (held == nullptr)
        return write_file_(keys);
    held->changed = true;
    return true;
}

void RegistryStore::hold() const {
    const std::lock_guard lock(held_mutex);
    if (HeldFile* held = held_file(path_)) {
        ++held->holds;
        return;
    }
    held_files()[path_] = HeldFile{1, false, file_keys_()};
}

bool RegistryStore::release() const {
    const std::lock_guard lock(held_mutex);
    const auto found = held_files().find(path_);
    if (found == held_files().end() || --found->second.holds > 0)
        return true;
    const HeldFile held = std::move(found->second);
    held_files().erase(found);
    return !held.changed || write_file_(held.keys);
}

void RegistryStore::release_to_copy() const {
    const std::lock_guard lock(held_mutex);
    const auto found = held_files().find(path_);
    if (found == held_files().end() || --found->second.holds > 0)
        return;
    HeldFile held = std::move(found->second);
    held_files().erase(found);
    if (held.changed)
        file_keys_() = std::move(held.keys);
}

} // namespace platform
