#pragma once
// A stream buffer that can also tell its name and the system error of its
// last failure, for the exceptions the streams over it throw.
#include <streambuf>
#include <string>

namespace tarvo {
class SystemErrorInfo;
}

namespace tarvo::io {

class StreamBufEx : public std::basic_streambuf<char> {
public:
    // The error of the last failure underneath; null when there is none to tell.
    virtual const SystemErrorInfo* error_info() const = 0;
    virtual const std::string& name() const = 0;
};

} // namespace tarvo::io
