#pragma once
// Buffered stream buffers over a tarvo::File. Characters pass through the
// codecvt facet of the buffer's locale as in the standard file buffer; with the
// default facet (no conversion) data moves in blocks straight between the file
// and the get area.
#include "tarvo/file.h"
#include "tarvo/io/stream_buf_ex.h"

#include <cwchar>
#include <locale>
#include <memory>
#include <string>

namespace tarvo::io {

// Buffering and conversion over a file it does not own.
class BasicFileBuf : public StreamBufEx {
public:
    BasicFileBuf();
    ~BasicFileBuf() override;
    BasicFileBuf(const BasicFileBuf&) = delete;
    BasicFileBuf& operator=(const BasicFileBuf&) = delete;

    // Points the buffer at a file (not owned); a null name gives an empty one.
    void set_file(File* file, const char* name);

    const SystemErrorInfo* error_info() const override { return file_ ? file_->error_info() : nullptr; }
    const std::string& name() const override { return name_; }

protected:
    int_type overflow(int_type c) override;
    int_type pbackfail(int_type c) override;
    std::streamsize showmanyc() override;
    int_type underflow() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir origin, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
    std::basic_streambuf<char>* setbuf(char* buffer, std::streamsize size) override;
    int sync() override;
    void imbue(const std::locale& locale) override;

    // Writes pending output, closes the file and empties the areas.
    bool close_();
    void set_name_(const char* name) { name_ = name ? name : ""; }
    // The file was just opened by this buffer at `position` (-1 for unknown); its position is
    // then kept here, as only this buffer moves it.
    void opened_at_(int position) {
        position_ = position;
        own_position_ = true;
    }

private:
    using Codecvt = std::codecvt<char, char, std::mbstate_t>;

    bool file_open_(int mode_bit) const;
    void take_facet_(const std::locale& locale);
    bool allocate_buffers_(bool reading);
    // The file's position, asked of the file only when it is not known.
    int file_position_();
    // The file moved by `bytes` through a read or write (-1 for a failure).
    void moved_(int bytes);
    // The file sought to `position` (-1 for a failure); returns it.
    int moved_to_(int position);
    bool start_reading_();
    bool start_writing_();
    bool write_out_(const char* first, const char* last);
    int_type fail_reading_();
    // Writes pending output and leaves the putback area; false when the output failed.
    bool stop_phase_();
    void reset_();
    void leave_putback_();
    // Whether the get area holds the file's byte at `offset`, so that a seek there need not read it again.
    bool holds_file_bytes_at_(off_type offset) const;

    File* file_ = nullptr;
    int position_ = -1;         // the file's position where known, else -1
    bool own_position_ = false; // only this buffer moves the file (it opened it)
    bool fixed_width_ = true;
    bool no_conversion_ = true;
    bool owns_buffer_ = false;
    bool reading_ = false;
    bool writing_ = false;
    bool error_ = false;
    bool putback_active_ = false;
    bool get_area_altered_ = false; // a character put back replaced one the file gave
    char* buffer_ = nullptr;
    size_t buffer_size_ = 0;
    std::unique_ptr<char[]> own_buffer_;
    std::unique_ptr<char[]> conversion_;
    size_t conversion_size_ = 0;
    char* conversion_next_ = nullptr; // first byte not yet converted
    char* conversion_end_ = nullptr;  // end of the bytes read
    std::mbstate_t out_state_{};
    std::mbstate_t in_state_{};
    std::mbstate_t conversion_start_state_{}; // the input state at the conversion buffer's start
    char* saved_begin_ = nullptr;
    char* saved_next_ = nullptr;
    char* saved_end_ = nullptr;
    const Codecvt* facet_ = nullptr;
    int bytes_per_char_ = 1;
    int max_length_ = 1;
    char putback_[8] = {};
    std::string name_;
};

// A file buffer that owns its file.
class FileBuf : public BasicFileBuf {
public:
    FileBuf();
    // Works on an open handle, which stays open when the buffer closes.
    FileBuf(FileHandle handle, int mode);
    ~FileBuf() override;

    FileBuf* open(const char* name, int mode);
    FileBuf* close();
    bool is_open() const { return file_.is_open(); }
    bool read_failed() const { return file_.read_failed(); }

private:
    File file_;
};

} // namespace tarvo::io
