#pragma once
// The fake behind the file layer's fault seam: while alive, the nth call (from
// 1) of one step of every replacing write fails with an errno value; every
// step is counted. The seam is removed again when it goes.
#include <cerrno>
#include <map>

#include <cstdio>
#include <string>

#include "platform/file_replace.h"
#include "support/raw_file.h"

class WriteFaults {
public:
    WriteFaults(platform::ReplaceStep step, int nth, int error = ENOSPC) {
        platform::set_replace_fault_hook([this, step, nth, error](platform::ReplaceStep asked) {
            return ++calls_[asked] == nth && asked == step ? error : 0;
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
