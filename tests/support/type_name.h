#pragma once
// The demangled name of an object's type ("tarvo::verdel::TownScreen"), for fault lines; "none" for null.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

inline std::string type_name(const void* object, const std::type_info& type) {
    if (object == nullptr)
        return "none";
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? name.get() : type.name();
}
