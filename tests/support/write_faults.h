#pragma once
// The fakes behind the file layer's fault seams, for writes and for reads.
//
// WriteFaults: while alive, the nth call (from 1) of one step of every
// replacing write fails with an errno value; every step is counted. The seam
// is removed again when it goes.
#include <cerrno>
#include <map>

#include <cstdio>
#include <string>

#include <unistd.h>

#include "platform/file_replace.h"
#include "platform/file_system.h"
#include "support/raw_file.h"

class WriteFaults {
public:
    // With `onward`, every call of the step from the nth on fails (a disk that stays full).
    WriteFaults(platform::ReplaceStep step, int nth, int error = ENOSPC, bool onward = false) {
        platform::set_replace_fault_hook([this, step, nth, error, onward](platform::ReplaceStep asked) {
            const int call = ++calls_[asked];
            return asked == step && (call == nth || (onward && nth > 0 && call > nth)) ? error : 0;
        });
    }
    ~WriteFaults() { platform::set_replace_fault_hook({}); }
    WriteFaults(const WriteFaults&) = delete;
    WriteFaults& operator=(const WriteFaults&) = delete;

    int calls(platform::ReplaceStep step) const {
        const auto found = calls_.find(step);
        return found == calls_.end() ? 0 : found->second;
    }

private:
    std::map<platform::ReplaceStep, int> calls_;
};

// The read side of the file layer's fault seam: while alive, reads of the files whose host path
// ends with `file_suffix` fail with an errno value: the nth read of them (from 1), or with `onward`
// every one from the nth on. Their reads are counted.
class ReadFaults {
public:
    ReadFaults(std::string file_suffix, int nth, int error = EIO, bool onward = false) {
        platform::set_read_fault_hook(
            [this, suffix = std::move(file_suffix), nth, error, onward](platform::FileHandle handle) {
                if (!path_of(handle).ends_with(suffix))
                    return 0;
                const int call = ++calls_;
                return call == nth || (onward && nth > 0 && call > nth) ? error : 0;
            });
    }
    ~ReadFaults() { platform::set_read_fault_hook({}); }
    ReadFaults(const ReadFaults&) = delete;
    ReadFaults& operator=(const ReadFaults&) = delete;

    int calls() const { return calls_; }

    static std::string path_of(platform::FileHandle handle) {
        char path[4096];
        const std::string link = "/proc/self/fd/" + std::to_string(handle);
        const ssize_t length = ::readlink(link.c_str(), path, sizeof(path));
        return length > 0 ? std::string(path, size_t(length)) : std::string();
    }

private:
    int calls_ = 0;
};

// The ways a player file is damaged in the tests, applied to its bytes.
enum class Damage { truncate, zero, flip, garbage, remove };
inline constexpr Damage all_damages[] = {Damage::truncate, Damage::zero, Damage::flip, Damage::garbage,
                                         Damage::remove};

inline const char* damage_name(Damage damage) {
    switch (damage) {
    case Damage::truncate: return "truncated";
    case Damage::zero: return "zeroed";
    case Damage::flip: return "byte flipped";
    case Damage::garbage: return "garbage";
    case Damage::remove: return "removed";
    }
    return "?";
}

// Cut at `at`, zeroed, the byte at `at` inverted, overwritten with noise of the same length, or
// removed; `at` is the middle of the file unless given.
inline void damage_file(const std::string& path, Damage damage, size_t at = std::string::npos) {
    std::string bytes = read_raw(path);
    if (at == std::string::npos)
        at = bytes.size() / 2;
    switch (damage) {
    case Damage::truncate: bytes.resize(at); break;
    case Damage::zero: bytes.assign(bytes.size(), '\0'); break;
    case Damage::flip:
        if (at < bytes.size())
            bytes[at] = char(bytes[at] ^ 0xFF);
        break;
    case Damage::garbage:
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 151 + 7) & 0xFF);
        break;
    case Damage::remove: std::remove(path.c_str()); return;
    }
    write_raw(path, bytes);
}
