// The arriver's record inside the farm's: the running wave and the indexes.
// The configuration is bound again before reading; scheduled stealers are not kept.
#include "tarvo/io/containers.h"
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "verdel/farm/bug_arriver.h"

namespace tarvo::verdel {

namespace {

// The record carries two versions side by side: this one gates the pests key, the arrived group
// count and the current wave index on reading, the next one gates the fields of the running wave.
constexpr int32_t arriver_version = 2;
constexpr int32_t running_wave_version = 2;
constexpr int32_t group_version = 0;
// A group takes its version, its entry count and its delay at least.
constexpr int64_t group_min_bytes = 12;

} // namespace

void write_bug_arriver(io::OStream& out, const BugArriver& arriver) {
    out.write_int32(arriver_version);
    out.write_int32(running_wave_version);
    io::write_container(out, arriver.running_groups_, [](io::OStream& s, const BugArriver::Group& group) {
        s.write_int32(group_version);
        io::write_container(s, group.bugs);
        s.write_float(group.delay);
    });
    out.write_string(arriver.running_wave_key_);
    out.write_int32(arriver.next_wave_index_);
    out.write_string(arriver.pests_key_);
    out.write_int32(arriver.arrived_groups_);
    out.write_int32(arriver.current_wave_index_);
}

void read_bug_arriver(io::IStream& in, BugArriver& arriver) {
    arriver.bind_properties();
    int32_t version = 0;
    int32_t wave_version = 0;
    int32_t count = 0;
    // Both versions come before the groups because the fields after the groups depend on them.
    if (!in.read_int32(version) || !in.read_int32(wave_version) || !io::read_checked_count(in, count, true, group_min_bytes))
        return;
    for (int32_t i = 0; i < count; ++i) {
        BugArriver::Group group;
        int32_t ignored_version = 0;
        in.read_int32(ignored_version);
        io::read_vector(in, group.bugs);
        in.read_float(group.delay);
        // A group that fails to read is not added, and the return leaves the later fields as they
        // were; groups read before it stay in the list.
        if (!in.good())
            return;
        arriver.running_groups_.push_back(std::move(group));
    }
    // Wave versions 0 and 1 hold one more integer here. It is read and thrown away so that the
    // next read starts at the right byte.
    if (wave_version < 2) {
        int32_t dropped = 0;
        in.read_int32(dropped);
    }
    // Cleared first, so that a version 0 wave, which holds no key, ends with an empty one.
    arriver.running_wave_key_.clear();
    if (wave_version >= 1)
        in.read_string(arriver.running_wave_key_);
    in.read_int32(arriver.next_wave_index_);
    arriver.pests_key_.clear();
    if (version >= 2) {
        in.read_string(arriver.pests_key_);
        in.read_int32(arriver.arrived_groups_);
        in.read_int32(arriver.current_wave_index_);
    }
}

} // namespace tarvo::verdel
