#pragma once
// One string-valued property of a set; a link property's value is the path of
// another set that its set inherits from.
#include <string>

namespace tarvo::properties {

class Properties;

class Property {
public:
    Property(std::string name, std::string value) : name_(std::move(name)), value_(std::move(value)) {}
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    const std::string& name() const { return name_; }
    const std::string& value() const { return value_; }
    bool is_link() const { return is_link_; }
    void set_link(bool link) { is_link_ = link; }
    // The set that owns it, or null.
    Properties* owner() const { return owner_; }

    // Stores a different text and tells the owning set (updaters, inheriting
    // sets, listeners); an equal text changes nothing. A property without an
    // owner only stores the text.
    void set_value(const std::string& value);

private:
    friend class Properties;

    std::string name_;
    std::string value_;
    Properties* owner_ = nullptr;
    bool is_link_ = false;
};

} // namespace tarvo::properties
