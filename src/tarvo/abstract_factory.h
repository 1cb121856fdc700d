#pragma once
// Class factories: one process-wide factory per saved class, registered under
// the class's literal name ("class tarvo::verdel::Vegetation"), so that a
// stream that names a class can make its objects.
#include <cstdint>
#include <string>

namespace tarvo {

class AbstractFactory {
public:
    AbstractFactory() = default;
    AbstractFactory(const AbstractFactory&) = delete;
    AbstractFactory& operator=(const AbstractFactory&) = delete;
    // Undoes the registration: the name's entry goes back to the factory it
    // replaced, or away. Registrations under one name are undone in reverse order.
    virtual ~AbstractFactory();

    // Raw memory for one object, not constructed.
    virtual void* allocate() = 0;
    // Disposes of an object this factory made; null does nothing.
    virtual void delete_obj(void* object) = 0;
    // A new object, or null when no memory can be had.
    virtual void* create_obj() = 0;
    // A copy of `source` constructed in `memory`; null memory gives null.
    virtual void* uninitialized_copy(void* memory, const void* source) = 0;

    // Whether create_obj makes io::Object instances (else plain values).
    virtual bool makes_objects() const { return false; }
    // The byte size of a value object this factory makes, or -1 when it makes
    // none: a stream refuses a value whose stored size differs.
    virtual int32_t value_size() const { return -1; }
    // Tells values of different makers apart on back references; factories
    // whose values are interchangeable share one kind.
    virtual const void* value_kind() const { return this; }

    // Registers this factory under `name`; the latest registration wins.
    void register_name(const std::string& name);
    const std::string& name() const { return name_; }

    // The factory registered under `name`, else under its abbreviated form, else null.
    static AbstractFactory* find(const std::string& name);
    // Shortens the long namespace names ("graphics::" to "g::" and the others);
    // true when anything changed.
    static bool abbreviate(std::string& name);

private:
    std::string name_;
    AbstractFactory* previous_ = nullptr;
};

// Replaces every occurrence of `pattern` in `text`, searching again from the
// place of each replacement; true when anything was replaced.
bool replace_all(std::string& text, const std::string& pattern, const std::string& replacement);

// Reports and throws a tarvo::FactoryExc naming `text`.
[[noreturn]] void throw_factory_exception(const char* text);

} // namespace tarvo
