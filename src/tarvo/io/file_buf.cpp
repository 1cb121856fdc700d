/*
 * Moves characters between a File and the areas of a standard stream buffer, converting through
 * the locale's codecvt facet unless that facet passes bytes through. The buffer is idle, reading
 * or writing: the first underflow or overflow allocates the buffers and starts a phase, and the
 * other direction is refused until reset_ ends it. Bytes read land in the conversion buffer, which
 * doubles as the get area without conversion and otherwise feeds the character buffer. position_
 * remembers the file's place, so that many position queries and some seeks need no call to the
 * file. An error blocks both phases until a seek or close clears it.
 */
#include "tarvo/io/file_buf.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tarvo::io {
namespace {

using traits = std::char_traits<char>;

int origin_of(std::ios_base::seekdir dir) { return dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? 1 : 2; }

} // namespace

BasicFileBuf::BasicFileBuf() { take_facet_(getloc()); }

BasicFileBuf::~BasicFileBuf() = default;

// The position counts as unknown until opened_at_ claims the file, since other code may move a
// file this buffer did not open.
void BasicFileBuf::set_file(File* file, const char* name) {
    file_ = file;
    position_ = -1;
    own_position_ = false;
    set_name_(name);
}

bool BasicFileBuf::file_open_(int mode_bit) const { return file_ && file_->is_open() && (file_->mode() & mode_bit); }

void BasicFileBuf::take_facet_(const std::locale& locale) {
    facet_ = &std::use_facet<Codecvt>(locale);
    // A positive encoding is a constant number of bytes per character. Zero or a negative one
    // means variable or state-dependent width, where bytes_per_char_ of 1 is only a neutral factor
    // for sizes.
    const int encoding = facet_->encoding();
    fixed_width_ = encoding > 0;
    bytes_per_char_ = encoding > 0 ? encoding : 1;
    max_length_ = std::max(1, facet_->max_length());
    no_conversion_ = facet_->always_noconv();
}

bool BasicFileBuf::allocate_buffers_(bool reading) {
    // Reading without conversion fills the conversion buffer straight from the file: the character
    // buffer is made when writing needs it.
    if (!buffer_ && !(reading && no_conversion_)) {
        own_buffer_.reset(new (std::nothrow) char[file_block_size]);
        if (!own_buffer_)
            return false;
        buffer_ = own_buffer_.get();
        buffer_size_ = file_block_size;
        owns_buffer_ = true;
    }
    const size_t characters = buffer_ ? buffer_size_ : size_t(file_block_size);
    // A full character buffer of fixed-width characters must convert in one pass, which write_out_
    // relies on, and even a tiny buffer must hold the longest single character.
    const size_t wanted = std::max(characters * size_t(bytes_per_char_), size_t(max_length_));
    if (!conversion_ || conversion_size_ < wanted) {
        conversion_.reset(new (std::nothrow) char[wanted]);
        conversion_size_ = conversion_ ? wanted : 0;
        if (!conversion_) {
            // A buffer given through setbuf is kept; an owned one is dropped, so a later attempt
            // starts by allocating it again.
            if (owns_buffer_) {
                own_buffer_.reset();
                buffer_ = nullptr;
                buffer_size_ = 0;
                owns_buffer_ = false;
            }
            return false;
        }
    }
    return true;
}

bool BasicFileBuf::start_reading_() {
    if (!file_open_(open_mode::in) || writing_ || error_ || !allocate_buffers_(true))
        return false;
    setg(buffer_, buffer_, buffer_);
    conversion_next_ = conversion_end_ = conversion_.get();
    // seekpos leaves the conversion state of its target in out_state_, so reading goes on from
    // there.
    in_state_ = out_state_;
    conversion_start_state_ = in_state_;
    reading_ = true;
    return true;
}

bool BasicFileBuf::start_writing_() {
    if (!file_open_(open_mode::out) || reading_ || error_ || !allocate_buffers_(false))
        return false;
    // Appended output goes to the file's end, so a state left over from another position does not
    // apply.
    if (file_->mode() & open_mode::app)
        out_state_ = std::mbstate_t{};
    // The last character stays free for the one overflow receives.
    setp(buffer_, buffer_ + buffer_size_ - 1);
    writing_ = true;
    return true;
}

int BasicFileBuf::file_position_() {
    if (position_ >= 0)
        return position_;
    // A seek by 0 from the current place only asks for the position. The answer is kept only when
    // no one else moves the file.
    const int position = file_->seek(0, 1);
    if (own_position_)
        position_ = position;
    return position;
}

// Forgetting the position costs one query later in file_position_, while keeping a wrong one would
// misplace seeks.
void BasicFileBuf::moved_(int bytes) {
    // Appending seeks to the end first, and text mode changes the bytes on the way.
    const int mode = file_->mode();
    if (!own_position_ || position_ < 0 || bytes < 0 || (mode & open_mode::app) || !(mode & open_mode::binary))
        position_ = -1;
    else
        position_ += bytes;
}

int BasicFileBuf::moved_to_(int position) {
    if (own_position_)
        position_ = position;
    return position;
}

// Writes all of the range or returns false; a short write counts as a failure.
bool BasicFileBuf::write_out_(const char* first, const char* last) {
    if (no_conversion_) {
        const int written = file_->write(first, int(last - first));
        moved_(written);
        return written == int(last - first);
    }
    while (first < last) {
        const char* from_next = first;
        char* to_next = conversion_.get();
        const auto result = facet_->out(out_state_, first, last, from_next, conversion_.get(),
                                        conversion_.get() + conversion_size_, to_next);
        if (result == std::codecvt_base::noconv)
            return file_->write(first, int(last - first)) == int(last - first);
        if (result == std::codecvt_base::error)
            return false;
        const ptrdiff_t consumed = from_next - first;
        const ptrdiff_t bytes = to_next - conversion_.get();
        // A fixed-width conversion must take the whole range at the exact size, as the conversion
        // buffer has room for it. A variable-width one may stop partway and go round again, but a
        // pass that takes nothing would loop forever.
        if ((from_next != last || bytes != consumed * bytes_per_char_) && (fixed_width_ || consumed == 0))
            return false;
        const int written = file_->write(conversion_.get(), int(bytes));
        moved_(written);
        if (written != int(bytes))
            return false;
        first = from_next;
    }
    return true;
}

// Writes the pending characters plus c, which goes in the slot start_writing_ kept free. Called
// with eof it is a plain flush, as sync, stop_phase_ and close_ use it, and success then returns a
// value other than eof.
BasicFileBuf::int_type BasicFileBuf::overflow(int_type c) {
    if (!writing_ && !start_writing_())
        return traits::eof();
    char* end = pptr();
    if (!traits::eq_int_type(c, traits::eof()))
        *end++ = traits::to_char_type(c);
    const char* first = pbase();
    setp(buffer_, buffer_ + buffer_size_ - 1);
    if (!write_out_(first, end)) {
        // With the put area gone, the next character comes back to overflow, where start_writing_
        // refuses it while error_ is set.
        error_ = true;
        writing_ = false;
        setp(nullptr, nullptr);
        return traits::eof();
    }
    return traits::eq_int_type(c, traits::eof()) ? traits::not_eof(c) : c;
}

BasicFileBuf::int_type BasicFileBuf::fail_reading_() {
    error_ = true;
    reading_ = false;
    setg(nullptr, nullptr, nullptr);
    return traits::eof();
}

// Brings back the get area that pbackfail set aside. Put-back characters not read yet are dropped,
// as a seek wants.
void BasicFileBuf::leave_putback_() {
    if (!putback_active_)
        return;
    setg(saved_begin_, saved_next_, saved_end_);
    putback_active_ = false;
}

BasicFileBuf::int_type BasicFileBuf::underflow() {
    if (putback_active_) {
        leave_putback_();
        if (gptr() < egptr())
            return traits::to_int_type(*gptr());
    }
    if (!reading_ && !start_reading_())
        return traits::eof();
    if (gptr() < egptr())
        return traits::to_int_type(*gptr());

    char* const conv = conversion_.get();
    for (;;) {
        // Keep the bytes not converted yet, then fill the rest from the file.
        const size_t left = size_t(conversion_end_ - conversion_next_);
        // With 3 unconverted bytes in a buffer of 4096, they move to the front and the read asks
        // for 4093 more. This is how a character split between two reads is joined.
        std::memmove(conv, conversion_next_, left);
        conversion_next_ = conv;
        conversion_end_ = conv + left;
        const int n = file_->read(conversion_end_, int(conversion_size_ - left));
        moved_(n);
        // Neither the end of the file nor a failed read sets error_, so a later call asks the file
        // again.
        if (n <= 0)
            return traits::eof();
        conversion_end_ += n;

        get_area_altered_ = false;
        if (no_conversion_) {
            setg(conv, conv, conversion_end_);
            // Marks the block as taken; otherwise the next underflow would keep it as bytes still
            // to convert.
            conversion_next_ = conversion_end_;
            return traits::to_int_type(*gptr());
        }
        // seekoff measures consumed characters from the start of this block, so it needs the state
        // from before the conversion.
        conversion_start_state_ = in_state_;
        const char* from_next = conv;
        char* to_next = buffer_;
        const auto result =
            facet_->in(in_state_, conv, conversion_end_, from_next, buffer_, buffer_ + buffer_size_, to_next);
        if (result == std::codecvt_base::error)
            return fail_reading_();
        if (result == std::codecvt_base::noconv) {
            setg(conv, conv, conversion_end_);
            conversion_next_ = conversion_end_;
            return traits::to_int_type(*gptr());
        }
        conversion_next_ = const_cast<char*>(from_next);
        if (to_next > buffer_) {
            setg(buffer_, buffer_, to_next);
            return traits::to_int_type(*gptr());
        }
        // No character came out. That is fine only for an incomplete one: with a max_length_ of 4,
        // two bytes left untouched make the loop read more, while four bytes, or bytes taken
        // without a result, are an error.
        if (conversion_end_ - conversion_next_ >= max_length_ || conversion_next_ != conv)
            return fail_reading_();
    }
}

BasicFileBuf::int_type BasicFileBuf::pbackfail(int_type c) {
    if (!reading_)
        return traits::eof();
    const bool is_eof = traits::eq_int_type(c, traits::eof());
    if (gptr() > eback()) {
        gbump(-1);
        if (!is_eof && !traits::eq(*gptr(), traits::to_char_type(c))) {
            *gptr() = traits::to_char_type(c);
            // The get area no longer matches the file, so holds_file_bytes_at_ must not reuse it
            // for a seek.
            get_area_altered_ = true;
        }
        return traits::to_int_type(*gptr());
    }
    // At the start of the area the previous character is unknown, so one must be supplied. A
    // second switch would overwrite the saved pointers of the real get area.
    if (is_eof || putback_active_)
        return traits::eof();
    saved_begin_ = eback();
    saved_next_ = gptr();
    saved_end_ = egptr();
    // The character goes in the last of the 8 slots, leaving the 7 before it for further ones.
    putback_[sizeof putback_ - 1] = traits::to_char_type(c);
    setg(putback_, putback_ + sizeof putback_ - 1, putback_ + sizeof putback_);
    putback_active_ = true;
    return c;
}

// in_avail asks here once the get area is empty, so what is left is what lies beyond the file's
// position. A result of 0 promises nothing, as with a variable width, and -1 says that no input
// can come.
std::streamsize BasicFileBuf::showmanyc() {
    if (!file_ || !file_->is_open() || writing_ || error_)
        return -1;
    if (putback_active_)
        return egptr() - gptr();
    if (!fixed_width_)
        return 0;
    const int left = file_->size() - file_position_();
    return left > 0 ? left : 0;
}

int BasicFileBuf::sync() {
    if (!writing_)
        return 0;
    return traits::eq_int_type(overflow(traits::eof()), traits::eof()) ? -1 : 0;
}

// Within a phase the buffers and states belong to the old facet, so a change is taken up only when
// idle.
void BasicFileBuf::imbue(const std::locale& locale) {
    if (!reading_ && !writing_ && !error_)
        take_facet_(locale);
}

std::basic_streambuf<char>* BasicFileBuf::setbuf(char* buffer, std::streamsize size) {
    // Only before the first transfer, as the buffers are made then.
    if (reading_ || writing_ || error_ || buffer_ || conversion_)
        return this;
    if (buffer && size > 0) {
        // The caller's buffer is not freed here and must outlive its use.
        buffer_ = buffer;
        buffer_size_ = size_t(size);
        owns_buffer_ = false;
    } else if (!buffer && size == 0) {
        // One character leaves the put area empty, so each character written goes to overflow at
        // once.
        own_buffer_.reset(new (std::nothrow) char[1]);
        if (!own_buffer_)
            return this;
        buffer_ = own_buffer_.get();
        buffer_size_ = 1;
        owns_buffer_ = true;
    }
    return this;
}

// Clearing error_ first lets a seek revive a failed buffer; a failed flush sets it again. The
// phase flags are left for the caller, which calls reset_ when the phase must end.
bool BasicFileBuf::stop_phase_() {
    error_ = false;
    if (writing_ && traits::eq_int_type(overflow(traits::eof()), traits::eof()))
        return false;
    leave_putback_();
    return true;
}

// Keeps the buffers, position_ and the conversion states; the next transfer then chooses its
// direction anew.
void BasicFileBuf::reset_() {
    reading_ = writing_ = error_ = putback_active_ = get_area_altered_ = false;
    setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
    saved_begin_ = saved_next_ = saved_end_ = nullptr;
    conversion_next_ = conversion_end_ = conversion_.get();
}

BasicFileBuf::pos_type BasicFileBuf::seekoff(off_type offset, std::ios_base::seekdir origin, std::ios_base::openmode) {
    const pos_type failed = pos_type(off_type(-1));
    if (!file_ || !file_->is_open())
        return failed;
    // A character offset can be turned into bytes only with a fixed width and no text-mode
    // translation. An offset of 0 is always allowed, so that a position can be asked for.
    if (offset != 0 && !(fixed_width_ && (file_->mode() & open_mode::binary)))
        return failed;
    if (!stop_phase_())
        return failed;

    if (origin == std::ios_base::cur && reading_ && fixed_width_) {
        // The file is ahead of the reader by the unread characters. With the file at 100 and 40
        // unread bytes, the reader is at 60: moving by 10 stays in the get area and gives 70,
        // while moving by 50 seeks the file by 50 - 40 = 10, to 110.
        const int unconsumed = file_->text_length(gptr(), egptr()) * bytes_per_char_;
        if (offset >= eback() - gptr() && offset <= egptr() - gptr()) {
            gbump(int(offset));
            const int pos = file_position_();
            return pos < 0 ? failed : pos_type(off_type(pos - file_->text_length(gptr(), egptr()) * bytes_per_char_));
        }
        const int pos = moved_to_(file_->seek(int(offset) * bytes_per_char_ - unconsumed, 1));
        reset_();
        return pos < 0 ? failed : pos_type(off_type(pos));
    }
    if (origin == std::ios_base::cur && reading_) {
        // Variable width: the file bytes the consumed characters came from.
        std::mbstate_t state = conversion_start_state_;
        const char* conv = conversion_.get();
        // Only an offset of 0 gets here. With the file at 100, 30 bytes in the conversion buffer
        // and 12 of them behind the characters read, the position is 100 - 30 + 12 = 82, and the
        // get area stays as it is.
        const int used = facet_->length(state, conv, conversion_end_, size_t(gptr() - eback()));
        const int pos = file_position_();
        if (pos < 0)
            return failed;
        return pos_type(off_type(pos - (conversion_end_ - conv) + used));
    }
    // Where the file already is, a seek to its current place need not ask the system.
    const int pos = origin == std::ios_base::cur && offset == 0
                        ? file_position_()
                        : moved_to_(file_->seek(int(offset) * bytes_per_char_, origin_of(origin)));
    reset_();
    return pos < 0 ? failed : pos_type(off_type(pos));
}

bool BasicFileBuf::holds_file_bytes_at_(off_type offset) const {
    // The get area holds the bytes just read, unchanged (no character put back over them), up to the
    // file's known position; a file also open for writing leaves reading on a seek.
    if (!reading_ || !no_conversion_ || putback_active_ || get_area_altered_ || position_ < 0 ||
        (file_->mode() & open_mode::out) ||
        eback() != conversion_.get() || egptr() != conversion_end_ || egptr() == eback())
        return false;
    // With position_ at 100 and 40 bytes held, offsets 60 to 100 qualify. At 100 the get area is
    // simply used up and the next read goes to the file.
    return offset <= position_ && offset >= position_ - (egptr() - eback());
}

BasicFileBuf::pos_type BasicFileBuf::seekpos(pos_type position, std::ios_base::openmode) {
    const pos_type failed = pos_type(off_type(-1));
    if (!file_ || !file_->is_open() || !stop_phase_())
        return failed;
    const off_type offset = off_type(position);
    // -1 is what a failed position query returns, so it is not a place to go to.
    if (offset == -1)
        return failed;
    out_state_ = position.state();
    if (holds_file_bytes_at_(offset)) {
        // Only the read pointer moves: for offset 70 with position_ at 100 it ends up 30 bytes
        // before the end of the area.
        setg(eback(), egptr() - (position_ - offset), egptr());
        return pos_type(offset);
    }
    const int pos = moved_to_(file_->seek(int(offset), 0));
    reset_();
    return pos < 0 ? failed : pos_type(off_type(pos));
}

bool BasicFileBuf::close_() {
    bool ok = true;
    // The qualified call keeps to this class's flush, whatever a derived class overrides. The file
    // is closed even if the flush fails, and success needs both.
    if (writing_ && file_ && file_->is_open())
        ok = !traits::eq_int_type(BasicFileBuf::overflow(traits::eof()), traits::eof());
    reading_ = false;
    const bool closed = file_ && file_->close();
    position_ = -1;
    own_position_ = false;
    reset_();
    return ok && closed;
}

FileBuf::FileBuf() { set_file(&file_, nullptr); }

// The position is not claimed here, as the handle's owner may move the file too.
FileBuf::FileBuf(FileHandle handle, int mode) {
    set_file(&file_, nullptr);
    file_.attach(handle, mode);
}

// file_ is destroyed before the base class destructor runs, so closing cannot be left to that one.
FileBuf::~FileBuf() {
    // Pending output is written before the file goes.
    if (file_.is_open())
        close_();
}

FileBuf* FileBuf::open(const char* name, int mode) {
    if (!file_.open(name, mode))
        return nullptr;
    // After ate or app the start is not known to be 0, so the first query asks the file and keeps
    // the answer.
    opened_at_(mode & (open_mode::ate | open_mode::app) ? -1 : 0);
    set_name_(name);
    return this;
}

FileBuf* FileBuf::close() { return close_() ? this : nullptr; }

} // namespace tarvo::io
