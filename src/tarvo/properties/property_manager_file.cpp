// The base manager's properties file: an object stream holding a reserved
// int32, the set count, and per set its path, its property count and each
// property's name and value.
#include <exception>
#include <memory>

#include "platform/file_system.h"
#include "tarvo/file_system.h"
#include "tarvo/io/ifstream.h"
#include "tarvo/io/ofstream.h"
#include "tarvo/log_channels.h"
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

} // namespace

void PropertyManager::load(const std::string& file_name) {
    io::IFStream in;
    try {
        // A file that cannot be opened throws to the caller; a damaged header
        // is damage like any other.
        in.open(file_name.c_str(), open_mode::in, file_exists(file_name) ? 0 : io::Stream::default_exceptions);
        if (!in.has_file())
            in.open(file_name.c_str(), open_mode::in, io::Stream::default_exceptions);
        in.set_exceptions(io::Stream::default_exceptions);
        int32_t reserved = 0;
        in.read_int32(reserved);
        const int32_t set_count = read_count(in);
        for (int32_t i = 0; i < set_count; ++i) {
            std::string path;
            in.read_string(path);
            Properties& set = load_set_(path);
            const int32_t property_count = read_count(in);
            for (int32_t j = 0; j < property_count; ++j) {
                std::string name;
                std::string value;
                in.read_string(name);
                in.read_string(value);
                set.add(std::make_shared<Property>(std::move(name), std::move(value)));
            }
        }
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
    create_parent_directories(file_name.c_str());
    // The old file stays until the new one is complete.
    const std::string temporary = file_name + ".tmp";
    io::OFStream out(temporary.c_str(), io::OFStream::save_mode, io::Stream::default_exceptions);
    try {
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
        out.close();
    } catch (const std::exception& e) {
        try {
            out.close();
        } catch (const std::exception&) {}
        delete_file(temporary.c_str());
        io_error_channel.entry() << "Properties not saved to '" << file_name << "': " << e.what() << std::endl;
        return false;
    }
    if (!platform::replace_file(temporary, file_name)) {
        const std::string reason = platform::error_text(platform::last_error());
        delete_file(temporary.c_str());
        io_error_channel.entry() << "Properties not saved to '" << file_name << "': " << reason << std::endl;
        return false;
    }
    return true;
}

} // namespace tarvo::properties
