/*
 * Maps class names to factories for the whole process. Registrations under one name form a chain:
 * the map holds the newest factory, and its previous_ points to the one it displaced. Lookup tries
 * the name as given and then with the long namespace names shortened, so a long name also finds a
 * factory registered under the short one.
 */
#include "tarvo/abstract_factory.h"

#include <unordered_map>

#include "tarvo/factory_exc.h"
#include "tarvo/report_throw.h"

namespace tarvo {
namespace {

// Filled and emptied only by static initialisers and at exit; made by the
// first registration, so it outlives every factory.
std::unordered_map<std::string, AbstractFactory*>& factory_registry() {
    static std::unordered_map<std::string, AbstractFactory*> registry;
    return registry;
}

} // namespace

AbstractFactory::~AbstractFactory() {
    if (name_.empty())
        return;
    auto& registry = factory_registry();
    // With A and then B under one name, destroying B puts A back, and destroying A, whose
    // previous_ is null, erases the entry.
    if (previous_)
        registry[name_] = previous_;
    else
        registry.erase(name_);
    name_.clear();
}

void AbstractFactory::register_name(const std::string& name) {
    name_ = name;
    auto [entry, added] = factory_registry().try_emplace(name, this);
    // try_emplace leaves an existing entry alone, so the displaced factory must be read here,
    // before the next line overwrites it.
    previous_ = added ? nullptr : entry->second;
    entry->second = this;
}

AbstractFactory* AbstractFactory::find(const std::string& name) {
    const auto& registry = factory_registry();
    if (auto found = registry.find(name); found != registry.end())
        return found->second;
    std::string shortened = name;
    if (!abbreviate(shortened))
        return nullptr;
    auto found = registry.find(shortened);
    return found != registry.end() ? found->second : nullptr;
}

bool AbstractFactory::abbreviate(std::string& name) {
    static const std::pair<std::string, std::string> forms[] = {
        {"windows::", "win::"},    {"graphics::", "g::"},   {"mathematics::", "math::"},
        {"scene_graph::", "sg::"}, {"direct3d::", "d3d::"},
    };
    bool changed = false;
    // |= evaluates its right side even once changed is true, so every form is applied:
    // "windows::graphics::X" becomes "win::g::X".
    for (const auto& [long_form, short_form] : forms)
        changed |= replace_all(name, long_form, short_form);
    return changed;
}

bool replace_all(std::string& text, const std::string& pattern, const std::string& replacement) {
    if (pattern.empty())
        return false;
    bool replaced = false;
    for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at)) {
        text.replace(at, pattern.size(), replacement);
        replaced = true;
    }
    return replaced;
}

void throw_factory_exception(const char* text) {
    static constexpr SourceLocation site{"AbstractFactory", 291, "tarvo::throw_factory_exception"};
    report_throw(site, FactoryExc(text ? text : ""));
    throw FactoryExc(text ? text : "");
}

} // namespace tarvo
