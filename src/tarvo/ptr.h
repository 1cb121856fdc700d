#pragma once
// Reference-counted pointer whose counters live in a block of their own, so
// that an object stream can write the block as a value and keep sharing
// intact across a save and a load. Not thread-safe: a Ptr and the objects it
// shares belong to one thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace tarvo {

struct PtrRefsData {
    int32_t use_count;  // owners that keep the object alive
    int32_t weak_count; // holders of the block; every owner counts here too
};

class PtrRefs : public PtrRefsData {
public:
    PtrRefs(int32_t use, int32_t weak) : PtrRefsData{use, weak} {}
    PtrRefs(const PtrRefs&) = delete;
    PtrRefs& operator=(const PtrRefs&) = delete;

    // Deletes the managed object.
    virtual void dispose() = 0;
    // Deletes this block.
    virtual void destroy() { delete this; }
    virtual ~PtrRefs() = default;

    void add_ref() {
        ++use_count;
        ++weak_count;
    }
    // Drops one owner; the last one disposes of the object. Returns the new use count.
    int32_t release() {
        const int32_t use = --use_count;
        if (use <= 0)
            dispose();
        release_weak();
        return use;
    }
    // Drops one holder; the last one deletes the block.
    void release_weak() {
        if (--weak_count <= 0)
            destroy();
    }
};

template <class T>
struct CheckedDeleter {
    void operator()(T* object) const {
        static_assert(sizeof(T) > 0, "cannot delete an incomplete type");
        delete object;
    }
};

template <class Pointer, class Deleter>
class PtrRefsImpl;

template <class T, class Deleter>
class PtrRefsImpl<T*, Deleter> : public PtrRefs {
public:
    PtrRefsImpl(T* object, int32_t use, int32_t weak) : PtrRefs(use, weak), object_(object) {}

    void dispose() override {
        if (object_)
            Deleter()(object_);
        object_ = nullptr;
    }

    // The managed object; null once disposed.
    T* get() const noexcept { return object_; }

private:
    T* object_;
};

template <class T>
class Ptr {
public:
    using element_type = T;

    Ptr() noexcept = default;
    Ptr(const Ptr& other) noexcept : object_(other.object_), refs_(other.refs_) {
        if (refs_)
            refs_->add_ref();
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ptr(const Ptr<U>& other)
    noexcept : object_(other.object_), refs_(other.refs_) {
        if (refs_)
            refs_->add_ref();
    }
    Ptr(Ptr&& other) noexcept
        : object_(std::exchange(other.object_, nullptr)), refs_(std::exchange(other.refs_, nullptr)) {}
    ~Ptr() { reset(); }

    Ptr& operator=(Ptr other) noexcept {
        swap(other);
        return *this;
    }

    void swap(Ptr& other) noexcept {
        std::swap(object_, other.object_);
        std::swap(refs_, other.refs_);
    }

    // Lets go of the object; both fields become null.
    void reset() noexcept {
        PtrRefs* refs = std::exchange(refs_, nullptr);
        object_ = nullptr;
        if (refs)
            refs->release();
    }

    void reset(std::nullptr_t) noexcept { reset(); }

    // Takes sole ownership of `object` with a fresh block (1, 1); holding it already changes nothing.
    template <class U>
    requires std::is_convertible_v<U*, T*>
    void reset(U* object) {
        if (points_to(object))
            return;
        PtrRefs* refs = nullptr;
        if (object) {
            std::unique_ptr<U> guard(object);
            refs = new PtrRefsImpl<U*, CheckedDeleter<U>>(object, 1, 1);
            guard.release();
        }
        replace(object, refs);
    }

    // Holds `object` through `refs` (one more owner), or through a fresh block
    // when `refs` is null. Holding the object already changes nothing, whatever
    // the block.
    template <class U>
    requires std::is_convertible_v<U*, T*>
    void adopt(U* object, PtrRefs* refs) {
        if (points_to(object))
            return;
        if (!object) {
            reset();
            return;
        }
        if (!refs) {
            reset(object);
            return;
        }
        refs->add_ref();
        replace(object, refs);
    }

    T* get() const noexcept { return object_; }
    T* operator->() const noexcept { return object_; }
    T& operator*() const noexcept { return *object_; }
    bool points_to(const T* object) const noexcept { return object_ == object; }
    // The counter block, or null for a null pointer.
    PtrRefs* refs() const noexcept { return refs_; }

private:
    template <class U>
    friend class Ptr;

    // Installs a block that already counts this pointer as an owner.
    void replace(T* object, PtrRefs* refs) noexcept {
        PtrRefs* old = refs_;
        object_ = object;
        refs_ = refs;
        if (old)
            old->release();
    }

    T* object_ = nullptr;
    PtrRefs* refs_ = nullptr;
};

template <class T>
bool pointer_is_null(const Ptr<T>& p) noexcept {
    return p.get() == nullptr;
}

} // namespace tarvo
