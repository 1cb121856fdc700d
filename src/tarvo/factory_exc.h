#pragma once
// Thrown when a factory cannot do what it is asked.
#include <string>

#include "tarvo/exception.h"

namespace tarvo {

class FactoryExc : public Exception {
public:
    static constexpr const char* class_name = "class tarvo::FactoryExc";

    explicit FactoryExc(std::string name) : name(std::move(name)) {}

    // "Factory<name> not found".
    void default_text(char* buffer) const noexcept override;
    const char* type_name() const noexcept override { return class_name; }

    std::string name;
};

} // namespace tarvo
