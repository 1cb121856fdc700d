/*
 * Keeps one set of path strings for the whole process, filled on first use and read through the
 * accessors. The postfix has to be in place before the paths are worked out, so its setter stores
 * it first and initialises second. user_data_file_path initialises by itself; the plain accessors
 * return whatever is there.
 */
#include "vexlo/app/user_paths.h"

#include "tarvo/file_system.h"
#include "tarvo/path_buffer.h"
#include "tarvo/paths.h"
#include "vexlo/app/static_objects.h"

namespace tarvo::vexlo {

namespace {

struct UserPaths {
    std::string process;
    std::string user;
    std::string postfix;
    std::string product;
};

UserPaths& paths() {
    static UserPaths instance;
    return instance;
}

} // namespace

std::string program_folder() {
    PathBuffer buffer;
    if (module_file_path(buffer) == 0)
        return {};
    const std::string full = buffer.terminate();
    // Either separator counts, and the cut keeps it: "C:\Games\app.exe" gives "C:\Games\".
    const size_t slash = full.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
}

void init_user_paths() {
    UserPaths& p = paths();
    // A filled process path marks the work as done; if the program's folder could not be told, the
    // next call works everything out again.
    if (!p.process.empty())
        return;
    p.process = program_folder();
    // Without a per-user folder there is no user path, nor a product path: "/" would put the
    // player's files at the root of the file system.
    const std::string user = application_data_path().str();
    p.user = user.empty() ? std::string() : user + "/";
    if (!p.user.empty() && !p.postfix.empty()) {
        p.product = p.user + p.postfix;
        if (p.product.back() != '/')
            p.product += '/';
        // The path ends in a slash by now, so the product folder itself counts among the parents.
        create_parent_directories(p.product.c_str());
    }
    path_channel.entry() << "Postfix: " << p.postfix << std::endl;
    path_channel.entry() << "Process path: " << p.process << std::endl;
    path_channel.entry() << "System's user path: " << p.user << std::endl;
    path_channel.entry() << "System's product path: " << p.product << std::endl;
}

void set_user_path_postfix(const std::string& postfix) {
    paths().postfix = postfix;
    init_user_paths();
}

const std::string& user_path_postfix() { return paths().postfix; }
const std::string& process_path() { return paths().process; }
const std::string& user_path() { return paths().user; }
const std::string& product_path() { return paths().product; }

std::string user_data_file_path(const std::string& file_name) {
    init_user_paths();
    const UserPaths& p = paths();
    return (p.product.empty() ? p.process : p.product) + file_name;
}

// Assigns into the same object, so references handed out earlier stay valid and read as empty.
void reset_user_paths() { paths() = UserPaths(); }

} // namespace tarvo::vexlo
