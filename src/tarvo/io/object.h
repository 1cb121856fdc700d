#pragma once
// The base of every class that an object stream writes polymorphically.
#include <typeinfo>

namespace tarvo::io {

class OStream;
class IStream;

class Object {
public:
    virtual void write(OStream& stream) const = 0;
    virtual void read(IStream& stream) = 0;
    virtual ~Object() = default;
    // The literal class name that names this object's factory on a stream,
    // "class " and the qualified name ("class tarvo::verdel::Vegetation");
    // each saved class returns its own `class_name` constant.
    virtual const char* type_name() const = 0;
};

// `object` (not null) as a T, or null when it is none. A reader mostly finds exactly the class it
// expects, which its type tells at once; only other classes take the walk of the class tree.
template <class T>
T* object_as(Object* object) {
    if constexpr (requires { static_cast<T*>(object); }) {
        if (typeid(*object) == typeid(T))
            return static_cast<T*>(object);
    }
    return dynamic_cast<T*>(object);
}

} // namespace tarvo::io
