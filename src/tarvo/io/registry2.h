#pragma once
// The registry of current streams: a first name goes as 0, its length and its
// bytes, a later one as its identifier.
#include "tarvo/io/basic_registry.h"

namespace tarvo::io {

class Registry2 : public BasicRegistry {
public:
    bool write_factory(OStream& stream, std::string_view name) override;
    AbstractFactory* read_factory(IStream& stream, bool warn) override;
};

} // namespace tarvo::io
