#pragma once
// Stand-ins for the named single-instance mutex and the registered instance message: the
// mutex is an exclusive flock on a file in the runtime folder ($XDG_RUNTIME_DIR, else the
// temporary folder), the message a datagram on a UNIX socket beside it. Names are
// Windows-1251 and become file names (a '/' in them becomes '_').
#include <cstdint>
#include <string>

namespace platform {

// The folder both live in, with a trailing slash.
std::string instance_folder();

// Holds the named lock from construction while it was free.
class InstanceLock {
public:
    explicit InstanceLock(const std::string& name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False when another process (or another lock object) holds the name, or the file
    // cannot be opened.
    bool acquired() const { return acquired_; }

private:
    int fd_ = -1;
    bool acquired_ = false;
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
