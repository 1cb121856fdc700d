#pragma once
// A lock its holder may take again. Lockable, so std::lock_guard can hold it.
#include <mutex>

namespace Kavo {

class CriticalSection {
public:
    void Enter() { mMutex.lock(); }
    void Leave() { mMutex.unlock(); }
    void lock() { mMutex.lock(); }
    void unlock() { mMutex.unlock(); }
    bool try_lock() { return mMutex.try_lock(); }

private:
    std::recursive_mutex mMutex;
};

} // namespace Kavo
