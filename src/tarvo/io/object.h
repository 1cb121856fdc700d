#pragma once
// The base of every class that an object stream writes polymorphically.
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

} // namespace tarvo::io
