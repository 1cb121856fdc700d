#pragma once
// The factory of one saved class T: a process-wide object made by a static
// initialiser, registered under T::class_name.
#include <cstdint>
#include <new>
#include <type_traits>

#include "tarvo/abstract_factory.h"
#include "tarvo/io/object.h"

namespace tarvo {

template <class T, int Version = 3>
class Factory : public AbstractFactory {
public:
    Factory() { register_name(T::class_name); }

    void* allocate() override { return ::operator new(sizeof(T), std::nothrow); }

    void delete_obj(void* object) override {
        if (!object)
            return;
        if constexpr (is_object)
            delete static_cast<io::Object*>(object);
        else
            delete static_cast<T*>(object);
    }

    void* create_obj() override { return as_made(new (std::nothrow) T()); }

    // A class without a copy constructor (one owning state a copy must not
    // share) declines, as the counted-pointer factories do.
    void* uninitialized_copy(void* memory, const void* source) override {
        if constexpr (!std::is_copy_constructible_v<T>) {
            throw_factory_exception("t::Factory::uninitialized_copy(): The factory does not support this method.");
        } else {
            if (!memory)
                return nullptr;
            return as_made(new (memory) T(*static_cast<const T*>(from_made(source))));
        }
    }

    bool makes_objects() const override { return is_object; }

    // Only plain data can come back from raw bytes; a polymorphic object never does.
    int32_t value_size() const override {
        if constexpr (std::is_trivially_copyable_v<T> && !is_object)
            return int32_t(sizeof(T));
        else
            return -1;
    }

private:
    static constexpr bool is_object = std::is_base_of_v<io::Object, T>;

    // Objects travel as io::Object pointers, plain values as T pointers.
    static void* as_made(T* made) {
        if constexpr (is_object)
            return static_cast<io::Object*>(made);
        else
            return made;
    }
    static const T* from_made(const void* made) {
        if constexpr (is_object)
            return static_cast<const T*>(static_cast<const io::Object*>(made));
        else
            return static_cast<const T*>(made);
    }
};

} // namespace tarvo
