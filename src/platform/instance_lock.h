#pragma once
// Stand-ins for the named single-instance mutex and the registered instance message: the
// mutex is an exclusive flock on a file in the runtime folder, the message a datagram on a UNIX
// socket beside it. Names are Windows-1251 and become file names (a '/' in them becomes '_').
#include <cstdint>
#include <string>

namespace platform {

// The folder both live in, with a trailing slash: $XDG_RUNTIME_DIR when it names a folder this
// user may write, else a private folder of this user in the temporary folder ("runtime-<uid>",
// made when missing), else the temporary folder itself. `why_not_runtime`, when given, receives
// why $XDG_RUNTIME_DIR was passed over (empty when it was taken or is not set).
std::string instance_folder(std::string* why_not_runtime = nullptr);

// Holds the named lock from construction while it was free.
class InstanceLock {
public:
    // The lock file in the instance folder, or in `host_folder` (made when missing) unless empty:
    // where the player's data lives, so that copies started with different runtime folders on
    // one profile still see each other.
    explicit InstanceLock(const std::string& name, const std::string& host_folder = {});
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool acquired() const { return acquired_; }
    // Only this means that another game runs: another process (or another lock object) holds
    // the name. A lock file that cannot be made or locked is no such sign.
    bool held_elsewhere() const { return held_elsewhere_; }
    // What went wrong on the way (a runtime folder passed over, a lock file that could not be
    // made or locked), for the log; empty when nothing did.
    const std::string& problem() const { return problem_; }

private:
    void add_problem(const std::string& text);

    int fd_ = -1;
    bool acquired_ = false;
    bool held_elsewhere_ = false;
    std::string problem_;
};

struct InstanceMessage {
    uint64_t w_param = 0;
    int64_t l_param = 0;
};

// The first instance's end: bound while it lives, read without waiting.
class InstanceChannel {
public:
    explicit InstanceChannel(const std::string& name);
    ~InstanceChannel();
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

    bool listening() const { return fd_ >= 0; }
    // Takes the next waiting message; false when none waits.
    bool poll(InstanceMessage& message);

private:
    int fd_ = -1;
    std::string path_;
};

// Sends one message to the channel of that name; false when nobody listens.
bool send_instance_message(const std::string& name, const InstanceMessage& message);

} // namespace platform
