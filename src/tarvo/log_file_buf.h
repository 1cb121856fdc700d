#pragma once
// The stream buffer behind the log: puts "[channel] " and the level word in
// front of each entry, indents the entry's continuation lines by the width of
// that prefix, and writes each flush to the log file (opened at the first
// flush) and, for errors and warnings while a debugger is attached, to the
// debugger's output.
#include "tarvo/file.h"

#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>

namespace tarvo {

// The one lock of the log: guards making the process-wide stream and is held by
// every open entry. Re-entrant, so a thread may make an entry while it holds
// another; one lock for both roles means no lock-order inversion between them.
// Never destroyed, so entries made during the last exit steps still find it.
std::recursive_mutex& log_lock();

class LogFileBuf : public std::streambuf {
public:
    LogFileBuf();
    ~LogFileBuf() override;
    LogFileBuf(const LogFileBuf&) = delete;
    LogFileBuf& operator=(const LogFileBuf&) = delete;

    // An empty or null name clears the name (the buffer then writes nothing). A file already open
    // is closed: the next flush opens the new name.
    void set_file(const char* name, int mode);
    const std::string& file_name() const { return file_name_; }
    // Where the entries go: the file opened for them (the per-user state folder's, for a bare
    // name), else the name given.
    const std::string& path() const { return path_.empty() ? file_name_ : path_; }
    // Starts the entry of channel `channel` at `level` (0 error, 1 warning, 2 info).
    void begin_entry(const std::string& channel, int level, int verbosity);

    std::recursive_mutex& lock() { return log_lock(); }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool flush_(int_type c);

    bool debugger_attached_;
    File file_;
    int open_mode_ = 0;
    std::string file_name_;
    std::string path_; // of the file opened
    char* buffer_ = nullptr;
    std::string channel_;
    int level_ = 2;
    int verbosity_ = 0;
    std::string prefix_;
    bool prefix_pending_ = true;
    bool indent_pending_ = false;
};

// While alive, collects the text of every flush of a log buffer that writes a
// file (prefixes and indentation included), from any thread; for tests.
// Captures nest: the newest one collects.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::string text() const;
    // Takes the text collected so far, leaving the capture empty.
    std::string take();

private:
    friend class LogFileBuf;
    std::string text_;
    LogCapture* previous_ = nullptr;
};

class LogStream : public std::ostream {
public:
    // Over a buffer that writes the named file; the write bit is added to `mode`.
    LogStream(LogFileBuf& buf, const char* file_name, int mode);
    // Over a buffer as it is.
    explicit LogStream(LogFileBuf& buf);

    LogFileBuf& buffer() const { return *buf_; }

    // The standard sentry of the stream, holding the log lock while it lives.
    class Sentry {
    public:
        explicit Sentry(LogStream& stream);
        ~Sentry();
        Sentry(const Sentry&) = delete;
        Sentry& operator=(const Sentry&) = delete;

    private:
        std::ostream::sentry sentry_;
        std::recursive_mutex* lock_;
    };

private:
    LogFileBuf* buf_;
};

} // namespace tarvo
