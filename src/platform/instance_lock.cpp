/*
 * Lets one process hold a name and receive small messages from later ones. InstanceLock takes the
 * name with a file lock, InstanceChannel binds a datagram socket for the holder, and
 * send_instance_message() writes to that socket. The lock has to be acquired before the channel is
 * built, because the channel's constructor deletes whatever file is at its path. For the same
 * reason the two need different names when both live in the instance folder.
 */
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/code_page.h"
#include "platform/file_system.h"

namespace platform {
namespace {

// The folder must already end in a slash, as the parts are simply joined: "/run/x/" and "a/b" give
// "/run/x/a_b". The names "a/b" and "a_b" therefore share one file.
std::string instance_path(const std::string& name, const std::string& folder) {
    std::string file = cp1251::to_utf8(name);
    for (char& c : file)
        if (c == '/')
            c = '_';
    return folder + file;
}

// Channel and sender both use this form, so they meet only when instance_folder() gives both the
// same result; a lock's host_folder does not move the socket.
std::string instance_path(const std::string& name) { return instance_path(name, instance_folder()); }

// False when the path does not fit a socket address.
bool make_address(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    // Equal length is refused too, since the terminating zero needs a byte: with Linux's 108-byte
    // sun_path, 107 characters fit and 108 do not.
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

std::string instance_folder(std::string* why_not_runtime) {
    if (why_not_runtime != nullptr)
        why_not_runtime->clear();
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] != '\0') {
        std::string folder(runtime);
        struct stat st;
        const char* reason = nullptr;
        // The first failed test supplies the reason. Creating a file in a folder takes both write
        // and search permission, hence W_OK with X_OK.
        if (folder[0] != '/')
            reason = "is not an absolute path";
        else if (::stat(folder.c_str(), &st) != 0)
            reason = std::strerror(errno);
        else if (!S_ISDIR(st.st_mode))
            reason = "is not a folder";
        else if (::access(folder.c_str(), W_OK | X_OK) != 0)
            reason = std::strerror(errno);
        if (reason == nullptr) {
            if (folder.back() != '/')
                folder += '/';
            return folder;
        }
        if (why_not_runtime != nullptr)
            *why_not_runtime = "XDG_RUNTIME_DIR (" + folder + ") cannot serve: " + reason;
    }
    // Only this user may own the private folder: one made by somebody else is passed over.
    const std::string temp = temp_folder();
    const std::string own = temp + "runtime-" + std::to_string(::getuid());
    struct stat st;
    // lstat does not follow a symbolic link, so a link placed under this name fails the folder
    // test.
    if (::mkdir(own.c_str(), 0700) == 0 ||
        (errno == EEXIST && ::lstat(own.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()))
        return own + "/";
    return temp;
}

InstanceLock::InstanceLock(const std::string& name, const std::string& host_folder) {
    std::string why_not_runtime;
    std::string folder = host_folder;
    if (!folder.empty()) {
        // The error is not reported here: if the folder is still missing, the open below fails and
        // records why.
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (folder.back() != '/')
            folder += '/';
    } else {
        folder = instance_folder(&why_not_runtime);
    }
    const std::string path = instance_path(name, folder);
    // This is set even when the lock is then acquired, so a non-empty problem() does not mean
    // failure.
    if (!why_not_runtime.empty())
        problem_ = why_not_runtime + "; the single-instance lock is in " + path;
    // Without O_CLOEXEC a program started from here would inherit the descriptor and could keep
    // the lock after this process ends.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        add_problem("the single-instance lock " + path + " cannot be made: " + std::strerror(errno));
        return;
    }
    // LOCK_NB returns at once instead of waiting for the holder. The kernel drops the lock when
    // the holder's descriptor closes, even after a crash, so a leftover file does not block the
    // next start.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        acquired_ = true;
        return;
    }
    if (errno == EWOULDBLOCK)
        held_elsewhere_ = true;
    else
        add_problem("the single-instance lock " + path + " cannot be locked: " + std::strerror(errno));
}

void InstanceLock::add_problem(const std::string& text) {
    if (!problem_.empty())
        problem_ += "; ";
    problem_ += text;
}

InstanceLock::~InstanceLock() {
    // The file stays: removing it could let a third process lock a new file while a second
    // still waits on the old one.
    if (fd_ >= 0)
        ::close(fd_);
}

// Any failure leaves fd_ at -1: listening() is then false, and the destructor leaves the path
// alone.
InstanceChannel::InstanceChannel(const std::string& name) : path_(instance_path(name)) {
    sockaddr_un address;
    if (!make_address(path_, address))
        return;
    // Datagrams keep each message whole, and SOCK_NONBLOCK lets poll() return at once when none
    // waits.
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return;
    // A socket file left by a process that died is stale: the lock says we are the first.
    ::unlink(path_.c_str());
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

InstanceChannel::~InstanceChannel() {
    if (fd_ < 0)
        return;
    ::close(fd_);
    ::unlink(path_.c_str());
}

bool InstanceChannel::poll(InstanceMessage& message) {
    if (fd_ < 0)
        return false;
    unsigned char bytes[16];
    // Gives -1 when nothing waits. A datagram shorter than 16 bytes is taken off the queue and
    // dropped.
    const ssize_t got = ::recv(fd_, bytes, sizeof(bytes), 0);
    if (got != static_cast<ssize_t>(sizeof(bytes)))
        return false;
    // The layout must match send_instance_message(): w_param in bytes 0 to 7, l_param in 8 to 15,
    // in the machine's own byte order.
    std::memcpy(&message.w_param, bytes, 8);
    std::memcpy(&message.l_param, bytes + 8, 8);
    return true;
}

bool send_instance_message(const std::string& name, const InstanceMessage& message) {
    sockaddr_un address;
    if (!make_address(instance_path(name), address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    unsigned char bytes[16];
    std::memcpy(bytes, &message.w_param, 8);
    std::memcpy(bytes + 8, &message.l_param, 8);
    // Fails when no socket file exists or when the file was left by a process that has ended.
    const bool sent = ::sendto(fd, bytes, sizeof(bytes), 0, reinterpret_cast<const sockaddr*>(&address),
                               sizeof(address)) == static_cast<ssize_t>(sizeof(bytes));
    ::close(fd);
    return sent;
}

} // namespace platform
