// The program's entry. It starts in the program's folder, as a shortcut's
// start-in folder started it: the application object adds the game's archive
// by its name there, before the framework's initialisation makes that folder
// the working folder. "--headless" makes the platform headless before
// anything starts; every other option is the framework's, which reads the
// command line itself. Without its data archives whole, or without a file it
// cannot run without (data_archives.h), the game does not start: the player
// is told which file is at fault and the exit code is 1.
#include <cstring>
#include <string>

#include "platform/current_directory.h"
#include "platform/file_system.h"
#include "platform/headless.h"
#include "platform/host_path.h"
#include "platform/memory_reuse.h"
#include "platform/termination_request.h"
#include "verdel/model/data_archives.h"
#include "verdel/model/game_main.h"

int main(int argc, char** argv) {
    platform::keep_freed_memory_for_reuse();
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--headless") == 0)
            platform::force_headless();
    const std::string program = platform::executable_path();
    const size_t slash = program.rfind('/');
    std::string folder;
    if (slash != std::string::npos) {
        platform::set_current_directory(program.substr(0, slash == 0 ? 1 : slash));
        folder = platform::narrow_path(program.substr(0, slash + 1));
    }
    const tarvo::verdel::DataSetCheck data_set(folder);
    if (!data_set.complete()) {
        data_set.show();
        return 1;
    }
    // A logout or a kill ends the game as its window's close button does.
    platform::install_termination_handlers();
    return tarvo::verdel::game_main();
}
