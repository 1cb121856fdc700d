#pragma once
// The registry of legacy streams (no header): a first name goes as its length
// and bytes, a later one as 0 and its identifier.
#include "tarvo/io/basic_registry.h"

namespace tarvo::io {

class Registry1 : public BasicRegistry {
public:
    bool write_factory(OStream& stream, std::string_view name) override;
    AbstractFactory* read_factory(IStream& stream, bool warn) override;
};

} // namespace tarvo::io
