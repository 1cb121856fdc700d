#pragma once
// Memory that one user on a thread leaves for the next: a buffer taken when work starts and given
// back when it ends, so that work repeated on a thread reuses pages in use rather than fresh ones.
// `Tag` tells apart spares of the same buffer type. A buffer given back once the thread's spares
// are gone (by objects destroyed at the very end) is simply freed.
#include <cstddef>
#include <limits>

namespace tarvo {

template <class Buffer, class Tag = void>
class ThreadSpare {
public:
    // Empties `buffer`, first taking the spare's memory when that is larger.
    static void take(Buffer& buffer) {
        if (!gone_ && spare().capacity() > buffer.capacity())
            buffer.swap(spare());
        buffer.clear();
    }
    // Keeps `buffer`'s memory for the next taker when it is larger than the spare's, up to `limit`
    // elements.
    static void give(Buffer& buffer, size_t limit = std::numeric_limits<size_t>::max()) {
        if (!gone_ && buffer.capacity() > spare().capacity() && buffer.capacity() <= limit)
            spare().swap(buffer);
    }

private:
    struct Holder {
        Buffer buffer;
        ~Holder() { gone_ = true; }
    };
    static Buffer& spare() {
        thread_local Holder holder;
        return holder.buffer;
    }
    static inline thread_local bool gone_ = false;
};

} // namespace tarvo
