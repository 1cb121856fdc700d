#pragma once
// Error information holding a system error code; its text is the host's.
#include "tarvo/error_info.h"

#include <cstdint>
#include <iosfwd>

namespace tarvo {

class SystemErrorInfo : public ErrorInfo {
public:
    // Code 0 takes the calling thread's last system error instead.
    explicit SystemErrorInfo(uint32_t code = 0);

    void set(uint32_t code = 0);
    uint32_t code() const { return code_; }

    size_t describe(char* buffer, size_t size) const override;

private:
    uint32_t code_;
};

// Describes the record into a buffer of 4,096 characters and writes that text.
std::ostream& operator<<(std::ostream& out, const SystemErrorInfo& info);

} // namespace tarvo
