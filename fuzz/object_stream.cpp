// Reads arbitrary bytes as an object stream of the test classes: plain
// references, counted pointers and shared pointers, under the default mask or
// with failures let through. The first byte picks the mask.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tarvo/exception.h"
#include "tarvo/io/istream.h"
#include "tarvo/io/ptr_io.h"
#include "tarvo/stream_test_classes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const bool let_failures_pass = data[0] & 1;
    std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), std::ios_base::in);
    {
        std::vector<tarvo::Ptr<tarvo::test::Node>> ptrs;
        std::vector<std::shared_ptr<tarvo::test::Node>> shared;
        tarvo::io::IStream stream(&buffer);
        try {
            if (let_failures_pass)
                stream.set_exceptions(0);
            stream.read_header();
            for (int i = 0; i < 32 && stream.good(); ++i) {
                switch (i % 3) {
                case 0:
                    stream.read_object(); // owned by nobody: freed below with the rest
                    break;
                case 1: tarvo::io::read_ptr(stream, ptrs.emplace_back()); break;
                default: tarvo::io::read_shared(stream, shared.emplace_back()); break;
                }
            }
        } catch (const tarvo::Exception&) {
            // tarvo::io::Failure and the other stream errors end the read.
        }
    }
    tarvo::test::free_live_objects();
    return 0;
}
