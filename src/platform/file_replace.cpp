#include "platform/file_replace.h"

#include "platform/host_path.h"
#include "platform/keep_aside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>

namespace platform {
namespace {

std::mutex& hook_lock() {
    static std::mutex lock;
    return lock;
}

ReplaceFaultHook& fault_hook() {
    static ReplaceFaultHook hook;
    return hook;
}

// The injected fault of the step, 0 for none.
int injected_fault(ReplaceStep step) {
    std::lock_guard lock(hook_lock());
    return fault_hook() ? fault_hook()(step) : 0;
}

ReplaceResult failed(ReplaceStep step, int error) { return {false, step, error != 0 ? error : EIO}; }

// Runs the step's system call unless a fault is injected; the errno value of a failure, else 0.
template <class Call>
int run_step(ReplaceStep step, Call call) {
    if (const int fault = injected_fault(step))
        return fault;
    return call() ? 0 : (errno != 0 ? errno : EIO);
}

std::string folder_of(const std::string& host_file) {
    const size_t slash = host_file.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : host_file.substr(0, slash);
}

// The folder's entries (a rename) reach the disk.
int sync_folder(const std::string& host_file) {
    return run_step(ReplaceStep::sync_folder, [&] {
        const int folder = ::open(folder_of(host_file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            return false;
        const bool synced = ::fsync(folder) == 0;
        const int code = errno;
        ::close(folder);
        errno = code;
        return synced;
    });
}

int write_all(int file, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t done = 0;
        const int error = run_step(ReplaceStep::write, [&] {
            do
                done = ::write(file, bytes.data(), bytes.size());
            while (done < 0 && errno == EINTR);
            return done >= 0;
        });
        if (error != 0)
            return error;
        bytes.remove_prefix(size_t(done));
    }
    return 0;
}

// The temporary file written whole and flushed; the errno value of a failure with its step.
ReplaceResult write_temporary(const std::string& temporary, std::string_view bytes) {
    int file = -1;
    if (const int error = run_step(ReplaceStep::create, [&] {
            file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            return file >= 0;
        }))
        return failed(ReplaceStep::create, error);
    ReplaceResult result;
    if (const int error = write_all(file, bytes))
        result = failed(ReplaceStep::write, error);
    else if (const int error = run_step(ReplaceStep::sync, [&] { return ::fsync(file) == 0; }))
        result = failed(ReplaceStep::sync, error);
    if (::close(file) != 0 && result.ok)
        result = failed(ReplaceStep::write, errno);
    return result;
}

// A temporary that does not read whole, and is the only copy of what it holds, is kept aside
// ("<name>.tmp.bad"), never removed: its reading may be what failed. An empty one holds nothing
// and goes. True when it was kept.
bool keep_unread_temporary(const std::string& host_temporary) {
    struct stat st;
    if (::lstat(host_temporary.c_str(), &st) != 0 || st.st_size == 0)
        return false;
    return !keep_aside_host(host_temporary).empty();
}

} // namespace

const char* replace_step_name(ReplaceStep step) {
    switch (step) {
    case ReplaceStep::create: return "create";
    case ReplaceStep::write: return "write";
    case ReplaceStep::sync: return "flush";
    case ReplaceStep::rename: return "rename";
    case ReplaceStep::sync_folder: return "folder flush";
    }
    return "?";
}

std::string temporary_file_name(std::string_view name) { return std::string(name) + ".tmp"; }

ReplaceResult replace_host_file_contents(const std::string& host_file, std::string_view bytes) {
    const std::string temporary = temporary_file_name(host_file);
    ReplaceResult result = write_temporary(temporary, bytes);
    if (result.ok) {
        if (const int error =
                run_step(ReplaceStep::rename, [&] { return ::rename(temporary.c_str(), host_file.c_str()) == 0; }))
            result = failed(ReplaceStep::rename, error);
    }
    if (!result.ok) {
        if (result.step != ReplaceStep::create)
            ::unlink(temporary.c_str());
        return result;
    }
    if (const int error = sync_folder(host_file))
        return failed(ReplaceStep::sync_folder, error);
    return result;
}

ReplaceResult replace_file_contents(std::string_view name, std::string_view bytes) {
    return replace_host_file_contents(host_path(name), bytes);
}

bool recover_replaced_host_file(const std::string& host_file, const std::function<bool(const std::string&)>& reads) {
    const std::string temporary = temporary_file_name(host_file);
    struct stat st;
    if (::lstat(temporary.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const bool file_reads = ::stat(host_file.c_str(), &st) == 0 && reads(host_file);
    if (!file_reads && reads(temporary) && ::rename(temporary.c_str(), host_file.c_str()) == 0) {
        sync_folder(host_file);
        return true;
    }
    // Without a file that reads, the temporary may hold the only copy of the player's bytes.
    if (file_reads || !keep_unread_temporary(temporary))
        ::unlink(temporary.c_str());
    return false;
}

bool recover_replaced_file(std::string_view name, const std::function<bool(const std::string&)>& reads) {
    return recover_replaced_host_file(host_path(name),
                                      [&reads](const std::string& host) { return reads(narrow_path(host)); });
}

std::vector<SweptTemporary> sweep_replaced_files(const std::string& host_folder, const TemporaryJudge& judge) {
    namespace fs = std::filesystem;
    constexpr std::string_view suffix = ".tmp";
    // Found first, settled after: a rename while the folder is listed may show its entry again.
    std::vector<std::string> temporaries;
    std::error_code error;
    for (fs::recursive_directory_iterator entry(host_folder, fs::directory_options::skip_permission_denied, error), end;
         !error && entry != end; entry.increment(error)) {
        const std::string path = entry->path().string();
        if (path.ends_with(suffix) && entry->is_regular_file(error))
            temporaries.push_back(path);
    }
    std::vector<SweptTemporary> swept;
    for (const std::string& path : temporaries) {
        const std::string file = path.substr(0, path.size() - suffix.size());
        struct stat temporary, beside;
        if (::lstat(path.c_str(), &temporary) != 0)
            continue;
        // Beside its file the temporary is a newer write never completed: the file is the last whole one.
        if (::stat(file.c_str(), &beside) == 0 || temporary.st_size == 0) {
            if (::unlink(path.c_str()) == 0)
                swept.push_back({path, SweptTemporary::removed, {}});
            continue;
        }
        const TemporaryFile judged = judge(file, path);
        if (judged == TemporaryFile::whole && ::rename(path.c_str(), file.c_str()) == 0) {
            sync_folder(file);
            swept.push_back({path, SweptTemporary::taken, {}});
        } else if (judged == TemporaryFile::damaged) {
            if (std::string kept = keep_aside_host(path); !kept.empty())
                swept.push_back({path, SweptTemporary::kept_aside, std::move(kept)});
        }
    }
    return swept;
}

void set_replace_fault_hook(ReplaceFaultHook hook) {
    std::lock_guard lock(hook_lock());
    fault_hook() = std::move(hook);
}

} // namespace platform
