#include "vexlo/app/file_replace.h"

#include <sstream>

#include "platform/file_system.h"
#include "tarvo/file_system.h"
#include "tarvo/io/ostream.h"

namespace tarvo::vexlo {

bool write_whole_file(const std::string& file_name, std::string_view bytes) {
    const platform::FileHandle file =
        platform::create_file(file_name, platform::file_write, platform::Creation::create_always);
    if (file == platform::invalid_file_handle)
        return false;
    const bool written = platform::write_file(file, bytes.data(), bytes.size()) == int64_t(bytes.size());
    const bool closed = platform::close_file(file);
    if (written && closed)
        return true;
    platform::delete_file(file_name);
    return false;
}

bool replace_file_contents(const std::string& file_name, std::string_view bytes) {
    create_parent_directories(file_name.c_str());
    const std::string temporary = file_name + ".tmp";
    if (!write_whole_file(temporary, bytes))
        return false;
    if (platform::replace_file(temporary, file_name))
        return true;
    platform::delete_file(temporary);
    return false;
}

bool replace_stream_file(const std::string& file_name, const std::function<void(io::OStream&)>& write) {
    std::stringbuf bytes;
    io::OStream out(&bytes);
    out.set_exceptions(0);
    out.write_header();
    write(out);
    if (!out.good())
        return false;
    return replace_file_contents(file_name, bytes.str());
}

} // namespace tarvo::vexlo
