// The base manager's properties file: an object stream holding a reserved
// int32, the set count, and per set its path, its property count and each
// property's name and value.
#include <exception>
#include <functional>
#include <memory>
#include <sstream>

#include "tarvo/file_system.h"
#include "tarvo/io/ifstream.h"
#include "tarvo/io/ostream.h"
#include "tarvo/io/stream_file_check.h"
#include "tarvo/log_channels.h"
#include "tarvo/player_file.h"
#include "tarvo/properties/property_manager.h"

namespace tarvo::properties {

namespace {

int32_t read_count(io::IStream& in) {
    int32_t count = 0;
    in.read_int32(count);
    if (count < 0)
        in.set_failure("Negative count in a properties file.");
    return count;
}

// The sets after the reserved int32, each entered through `enter_set`.
void read_sets(io::IStream& in, const std::function<Properties*(const std::string&)>& enter_set) {
    int32_t reserved = 0;
    in.read_int32(reserved);
    const int32_t set_count = read_count(in);
    for (int32_t i = 0; i < set_count; ++i) {
        std::string path;
        in.read_string(path);
        Properties* set = enter_set(path);
        const int32_t property_count = read_count(in);
        for (int32_t j = 0; j < property_count; ++j) {
            std::string name;
            std::string value;
            in.read_string(name);
            in.read_string(value);
            if (set)
                set->add(std::make_shared<Property>(std::move(name), std::move(value)));
        }
    }
}

bool properties_file_reads(const std::string& file_name) {
    return io::stream_file_reads(file_name,
                                 [](io::IStream& in) { read_sets(in, [](const std::string&) { return nullptr; }); });
}

} // namespace

void PropertyManager::load(const std::string& file_name) {
    recover_player_file(file_name, properties_file_reads);
    io::IFStream in;
    try {
        // A damaged header is damage like any other; a file that cannot be
        // opened is opened again to throw its failure to the caller.
        in.open(file_name.c_str(), open_mode::in, 0);
        if (!in.has_file())
            in.open(file_name.c_str(), open_mode::in, io::Stream::default_exceptions);
        in.set_exceptions(io::Stream::default_exceptions);
        read_sets(in, [this](const std::string& path) { return &load_set_(path); });
        in.close();
    } catch (const std::exception& e) {
        if (!in.has_file())
            throw;
        try {
            in.close();
        } catch (const std::exception&) {}
        clear_sets_();
        delete_file(file_name.c_str());
        io_error_channel.entry() << "Damaged properties file '" << file_name << "' deleted: " << e.what() << std::endl;
    }
}

bool PropertyManager::save(const std::string& file_name) {
    std::stringbuf bytes;
    io::OStream out(&bytes);
    out.set_exceptions(0);
    out.write_header();
    out.write_int32(0);
    out.write_int32(int32_t(sets_.size()));
    for (const auto& [path, set] : sets_) {
        out.write_string(path);
        out.write_int32(int32_t(set->property_list().size()));
        for (const auto& property : set->property_list()) {
            out.write_string(property->name());
            out.write_string(property->value());
        }
    }
    if (!out.good())
        return save_failure(file_name, "the object stream failed").ok();
    return save_player_file(file_name, bytes.str()).ok();
}

} // namespace tarvo::properties
