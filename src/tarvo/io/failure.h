#pragma once
// The exception of failed stream operations.
#include "tarvo/exception.h"

namespace tarvo::io {

class Failure : public Exception {
public:
    static constexpr const char* class_name = "class tarvo::io::Failure";
    static constexpr const char* default_message = "i/o error";

    using Exception::Exception;

    // "i/o error" when no message was composed.
    void default_text(char* buffer) const noexcept override;
    const char* type_name() const noexcept override { return class_name; }
};

} // namespace tarvo::io
