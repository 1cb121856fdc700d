/*
 * Numbers objects and factories so that a stream holds each registered object once and refers to
 * it by handle afterwards. The header functions write or read the handle first, then a factory
 * reference through the virtual write_factory and read_factory, which can use the protected
 * helpers here. Reader and writer must count factories in the same order, because a factory's
 * identifier is its position in that order.
 */
#include "tarvo/io/basic_registry.h"

#include <string>
#include <string_view>

#include "tarvo/abstract_factory.h"
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "tarvo/io/registry_errors.h"
#include "tarvo/io/stream_log.h"
#include "tarvo/thread_spare.h"

namespace tarvo::io {

BasicRegistry::BasicRegistry() { ThreadSpare<std::vector<TableEntry>>::take(read_table_); }

BasicRegistry::~BasicRegistry() { ThreadSpare<std::vector<TableEntry>>::give(read_table_); }

void BasicRegistry::forget_objects() {
    read_table_.clear();
    read_objects_.clear();
    written_objects_.clear();
    next_handle_ = 2;
}

void BasicRegistry::forget_factories() {
    read_factories_.clear();
    written_factories_.clear();
    // Identifiers start again at 1, so a name remembered here would otherwise be written with a
    // number from before the reset.
    recent_factories_ = {};
}

bool BasicRegistry::write_object_header(OStream& stream, const void* object, std::string_view name, bool anonymous) {
    uint32_t handle = null_handle;
    const uint32_t written = object ? written_objects_.find(object) : null_handle;
    if (anonymous)
        handle = anonymous_handle;
    else if (written != null_handle)
        handle = written;
    else if (object)
        handle = next_handle_;
    stream.write_uint32(handle);
    if (!stream.good())
        return false;
    if (anonymous)
        return write_factory(stream, name);
    // False tells the caller that no object body follows: null and repeated objects are complete
    // with their handle. Writing A, B, A gives handles 2, 3, 2, and the last returns false.
    if (handle == null_handle || written != null_handle)
        return false;
    if (!write_factory(stream, name))
        return false;
    // The handle is used up only once the factory is written, so a failure leaves the object
    // unregistered and the number free.
    written_objects_.add(object, handle);
    ++next_handle_;
    return true;
}

bool BasicRegistry::read_handle(IStream& stream, uint32_t& handle) {
    handle = null_handle;
    return stream.read_uint32(handle) && handle != null_handle;
}

bool BasicRegistry::read_object_header(IStream& stream, ReadTarget& target, ReferenceRecord& record) {
    if (!read_handle(stream, record.handle))
        return false;
    if (record.handle != anonymous_handle) {
        if (const ReadEntry* found = find_read_object(record.handle)) {
            target.found = found->pointer;
            target.found_kind = found->kind;
            return false;
        }
    }
    // The reference is read even when the caller brought its own factory, because its bytes must
    // be consumed. That factory is then kept, and no warning is asked for.
    AbstractFactory* factory = read_factory(stream, !target.factory);
    if (!target.factory)
        target.factory = factory;
    return true;
}

const BasicRegistry::ReadEntry* BasicRegistry::find_read_object(uint32_t handle) const {
    // Handle 5 is index 3. Handles 0 and 1 wrap around to huge indexes and so miss the table.
    const size_t index = size_t(handle) - 2;
    if (index < read_table_.size() && read_table_[index].present)
        return &read_table_[index].entry;
    if (read_objects_.empty())
        return nullptr;
    const auto found = read_objects_.find(handle);
    return found != read_objects_.end() ? &found->second : nullptr;
}

void BasicRegistry::register_read_object(void* object, const void* kind, const ReferenceRecord& record) {
    if (record.handle == anonymous_handle)
        return;
    const ReadEntry entry{object, kind};
    const size_t index = size_t(record.handle) - 2;
    if (index < read_table_.size())
        read_table_[index] = {entry, true};
    else if (index == read_table_.size())
        read_table_.push_back({entry, true});
    else
        read_objects_[record.handle] = entry;
}

void BasicRegistry::forget_read_object(const ReferenceRecord& record) {
    if (record.handle == anonymous_handle)
        return;
    const size_t index = size_t(record.handle) - 2;
    // The entry is marked and not erased, since erasing would shift the later handles to wrong
    // positions.
    if (index < read_table_.size())
        read_table_[index].present = false;
    read_objects_.erase(record.handle);
}

bool BasicRegistry::skip_object_header(IStream& stream) {
    uint32_t handle = null_handle;
    if (!read_handle(stream, handle))
        return false;
    // A handle already known stands alone in the stream; only a new or anonymous one is followed
    // by a factory reference.
    if (handle == anonymous_handle || !find_read_object(handle))
        read_factory(stream, false);
    return true;
}

int32_t BasicRegistry::factory_id(std::string_view name) const {
    for (const RecentFactory& recent : recent_factories_)
        if (recent.id != 0 && recent.name == name)
            return recent.id;
    auto found = written_factories_.find(name);
    // The next free number is only proposed here; write_factory_name records it once the name is
    // written.
    if (found == written_factories_.end())
        return factory_count() + 1;
    // The two slots are overwritten in turn, so the older entry gives way.
    RecentFactory& slot = recent_factories_[next_recent_];
    next_recent_ = (next_recent_ + 1) % recent_factories_.size();
    slot.name = name;
    slot.id = found->second;
    return found->second;
}

bool BasicRegistry::write_factory_name(OStream& stream, std::string_view name, int32_t length) {
    if (!stream.write_bytes(name.data(), size_t(length)) || !stream.good())
        return false;
    written_factories_.emplace(name, factory_count() + 1);
    return true;
}

AbstractFactory* BasicRegistry::read_factory_name(IStream& stream, int32_t length, bool warn) {
    // The cast turns negative lengths into large ones: -1 becomes 4294967295 and is refused before
    // any string is allocated.
    if (length == 0 || uint32_t(length) > uint32_t(max_name_length)) {
        stream_log(io_channel, LogLevel::error, "Invalid factory name length (" + std::to_string(length) + ").");
        const InvalidFactoryNameLengthError info(length);
        stream.set_state(Stream::state_fail, &info);
        return nullptr;
    }
    std::string name(size_t(length), '\0');
    if (!stream.read_bytes(name.data(), name.size())) {
        stream_log(io_channel, LogLevel::error, "Reading factory name failed.");
        return nullptr;
    }
    AbstractFactory* factory = AbstractFactory::find(name);
    // An unknown factory is stored as null too, since leaving it out would shift the identifiers
    // of all factories read after it.
    read_factories_.push_back(factory);
    if (!factory && warn)
        stream_log(io_channel, LogLevel::warning, "`" + name + "' factory not found.");
    return factory;
}

void BasicRegistry::invalid_factory_id(IStream& stream, int32_t id) {
    const auto count = int32_t(read_factories_.size());
    stream_log(io_channel, LogLevel::error,
               "Invalid factory id (" + std::to_string(id) + ") while loading object. There are " +
                   std::to_string(count) + " factories loaded at the time.");
    const InvalidFactoryIdError info(id, count);
    stream.set_state(Stream::state_fail, &info);
}

} // namespace tarvo::io
