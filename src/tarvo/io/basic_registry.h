#pragma once
// The tables of a stream's registry and everything but the byte form of the
// factory reference, which Registry1 (legacy streams) and Registry2 (current
// streams) give. Handles are per-stream numbers from 2 up, never addresses, so
// that writing the same data gives the same bytes on every run.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tarvo/io/address_table.h"
#include "tarvo/io/registry.h"

namespace tarvo::io {

class BasicRegistry : public Registry {
public:
    // The table of objects read takes the memory that a registry before left on this thread.
    BasicRegistry();
    ~BasicRegistry() override;

    static constexpr uint32_t null_handle = 0;
    static constexpr uint32_t anonymous_handle = 1;
    static constexpr int32_t max_name_length = 4096;

    void forget_objects() override;
    void forget_factories() override;
    bool write_object_header(OStream& stream, const void* object, std::string_view name, bool anonymous) override;
    bool read_object_header(IStream& stream, ReadTarget& target, ReferenceRecord& record) override;
    void register_read_object(void* object, const void* kind, const ReferenceRecord& record) override;
    void forget_read_object(const ReferenceRecord& record) override;
    bool skip_object_header(IStream& stream) override;

    virtual bool write_factory(OStream& stream, std::string_view name) = 0;
    virtual AbstractFactory* read_factory(IStream& stream, bool warn) = 0;

protected:
    // The identifier of a name written before, or the next free one.
    int32_t factory_id(std::string_view name) const;
    int32_t factory_count() const { return int32_t(written_factories_.size()); }
    bool write_factory_name(OStream& stream, std::string_view name, int32_t length);
    AbstractFactory* read_factory_name(IStream& stream, int32_t length, bool warn);
    uint32_t read_factory_count() const { return uint32_t(read_factories_.size()); }
    AbstractFactory* factory_at(uint32_t id) const { return read_factories_[id - 1]; }
    void invalid_factory_id(IStream& stream, int32_t id);

private:
    struct ReadEntry {
        void* pointer;
        const void* kind;
    };
    struct TableEntry {
        ReadEntry entry;
        bool present;
    };
    bool read_handle(IStream& stream, uint32_t& handle);
    const ReadEntry* find_read_object(uint32_t handle) const;

    // A writer gives handles 2, 3, 4, ... in reading order, so those live in a
    // table indexed by handle - 2, grown one entry at a time; any other handle
    // (a foreign or corrupt stream's) goes to the map. The table is asked first.
    std::vector<TableEntry> read_table_;
    std::unordered_map<uint32_t, ReadEntry> read_objects_;
    std::vector<AbstractFactory*> read_factories_; // identifier = position + 1
    // The handles a writer gave the objects it wrote, by address.
    struct WrittenTag;
    AddressTable<WrittenTag> written_objects_;
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    std::unordered_map<std::string, int32_t, NameHash, std::equal_to<>> written_factories_;
    // The names written last, with their identifiers: a writer mostly alternates between an object's
    // class and its counter block, which these answer without hashing the name.
    struct RecentFactory {
        std::string name;
        int32_t id = 0;
    };
    mutable std::array<RecentFactory, 2> recent_factories_;
    mutable size_t next_recent_ = 0;
    uint32_t next_handle_ = 2;
};

} // namespace tarvo::io
