/*
 * Pairs shared and counted pointers by the raw address of their object, so either kind leads to
 * the other in one lookup. add takes a reference on the block, and the destructor gives back only
 * its weak part.
 */
#include "tarvo/io/stream/boost_registry.h"

namespace tarvo::io::stream {

BoostRegistry::~BoostRegistry() {
    for (auto& [object, entry] : entries_)
        if (entry.refs)
            entry.refs->release_weak();
}

Ptr<Object> BoostRegistry::find_ptr(const std::shared_ptr<Object>& shared) const {
    Ptr<Object> ptr;
    if (auto found = entries_.find(shared.get()); found != entries_.end())
        ptr.adopt(found->second.object, found->second.refs);
    return ptr;
}

std::shared_ptr<Object> BoostRegistry::find_shared(const Ptr<Object>& ptr) const {
    auto found = entries_.find(ptr.get());
    return found != entries_.end() ? found->second.shared : nullptr;
}

void BoostRegistry::add(const std::shared_ptr<Object>& shared, const Ptr<Object>& ptr) {
    auto [entry, added] = entries_.try_emplace(shared.get(), Entry{shared, ptr.get(), ptr.refs()});
    // An object already recorded keeps its first counted block and gets no second add_ref; only
    // the shared pointer is replaced.
    if (!added) {
        entry->second.shared = shared;
        return;
    }
    if (ptr.refs())
        ptr.refs()->add_ref();
}

} // namespace tarvo::io::stream
