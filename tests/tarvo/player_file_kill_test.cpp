// A process saving a player file over and over is killed at many points: at each step of a write
// (between the flush and the rename among them) and at random moments. Afterwards the file, read
// by its loader, is always the previous or the next complete version.
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/file_replace.h"
#include "tarvo/properties/property_holder.h"
#include "tarvo/properties/property_manager.h"
#include "support/temp_dir.h"

namespace {

using namespace tarvo::properties;

std::string body_of(int version) { return std::string(65536, char('a' + version % 26)); }

void save_version(const std::string& file, int version) {
    PropertyManager manager;
    PropertyHolder set(manager, "save");
    set.value("version", std::to_string(version));
    set.value("body", body_of(version));
    manager.save(file);
}

// Saves versions 2, 3, ... until killed (or past the last kill point), writing each finished
// version's number to `done`. With `kill_at` > 0, the kill_at-th step of the file layer kills it.
[[noreturn]] void run_saver(const std::string& file, int done, int kill_at) {
    if (kill_at > 0) {
        platform::set_replace_fault_hook([kill_at, calls = 0](platform::ReplaceStep) mutable {
            if (++calls == kill_at)
                ::raise(SIGKILL);
            return 0;
        });
    }
    for (int version = 2; kill_at == 0 || version < 8; ++version) {
        save_version(file, version);
        if (::write(done, &version, sizeof version) != sizeof version)
            break;
    }
    ::_exit(0);
}

struct KilledRun {
    int last_done = 1; // the last version the saver reported finished
    bool killed = false;
};

KilledRun kill_saver(const std::string& file, int kill_at, int delay_us) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_ends[0]);
        run_saver(file, pipe_ends[1], kill_at);
    }
    ::close(pipe_ends[1]);
    if (kill_at == 0) {
        ::usleep(useconds_t(delay_us));
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    KilledRun run;
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    for (int version = 0; ::read(pipe_ends[0], &version, sizeof version) == sizeof version;)
        run.last_done = version;
    ::close(pipe_ends[0]);
    return run;
}

} // namespace

TEST(PlayerFileKill, EveryKillLeavesThePreviousOrTheNextCompleteVersion) {
    std::mt19937 random(81);
    // Five steps per save: the first 16 points cover each step of three saves.
    std::vector<std::pair<int, int>> runs; // kill point (0: at a moment), delay in microseconds
    for (int point = 1; point <= 16; ++point)
        runs.emplace_back(point, 0);
    for (int i = 0; i < 24; ++i)
        runs.emplace_back(0, int(random() % 40000));
    for (const auto& [kill_at, delay_us] : runs) {
        SCOPED_TRACE("kill point " + std::to_string(kill_at) + ", after " + std::to_string(delay_us) + " us");
        TempDir dir;
        const std::string file = dir / "player.dat";
        save_version(file, 1);
        const KilledRun run = kill_saver(file, kill_at, delay_us);
        if (kill_at > 0) {
            EXPECT_TRUE(run.killed);
        }

        PropertyManager loaded;
        loaded.open(file);
        const Properties* set = loaded.find_properties("save");
        ASSERT_NE(set, nullptr);
        const int version = std::stoi(set->find_property("version")->value());
        EXPECT_TRUE(version == run.last_done || version == run.last_done + 1)
            << version << " after " << run.last_done;
        EXPECT_EQ(set->find_property("body")->value(), body_of(version));
        EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
    }
}
