/*
 * Checks that a named lock has one holder at a time, that messages reach a listener under its
 * name, and that a manual clock drives sleeping. The runtime folder comes from XDG_RUNTIME_DIR, so
 * each lock test sets it to a folder of its own before making a lock. A lock is held from
 * construction until its object goes, which is why the tests use scopes and declaration order to
 * say who came first.
 */
#include "platform/clock.h"
#include "platform/instance_lock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "support/raw_file.h"
#include "support/scoped_environment_value.h"
#include "support/temp_dir.h"

using namespace platform;

namespace {

// Members are built in order, so dir must stay first: value takes its path.
struct RuntimeFolder {
    TempDir dir;
    ScopedEnvironmentValue value{"XDG_RUNTIME_DIR", dir.path()};
};

} // namespace

TEST(InstanceLock, OneHolderAtATime) {
    RuntimeFolder folder;
    EXPECT_EQ(instance_folder(), folder.dir.path() + "/");
    {
        InstanceLock first("GameMutex");
        InstanceLock second("GameMutex");
        // The slash belongs to the name: the lock is made although the test creates no folder
        // called Other.
        InstanceLock other("Other/Mutex");
        EXPECT_TRUE(first.acquired());
        EXPECT_FALSE(second.acquired());
        EXPECT_TRUE(second.held_elsewhere());
        EXPECT_TRUE(other.acquired());
        EXPECT_EQ(first.problem(), "");
    }
    // The block's end destroyed the earlier holder, so the name is free again.
    InstanceLock again("GameMutex");
    EXPECT_TRUE(again.acquired());
}

// Two copies on one profile, started with different runtime folders (a desktop session and a
// terminal without one), see each other through the lock beside the player's data.
TEST(InstanceLock, CopiesOnOneProfileSeeEachOtherWhateverTheirRuntimeFolders) {
    TempDir profile;
    RuntimeFolder desktop;
    InstanceLock first("GameMutex", profile.path());
    ASSERT_TRUE(first.acquired());
    // From here the environment names a second, empty runtime folder, so the shared profile is
    // what gives the first copy away.
    RuntimeFolder terminal;
    InstanceLock second("GameMutex", profile.path());
    EXPECT_FALSE(second.acquired());
    EXPECT_TRUE(second.held_elsewhere());
    TempDir other_profile;
    // The refused lock is still alive under the same runtime folder; it must not stand in the way
    // of a copy on another profile.
    InstanceLock elsewhere("GameMutex", other_profile.path());
    EXPECT_TRUE(elsewhere.acquired());
}

TEST(InstanceLock, AnUnusableRuntimeFolderFallsBackToAPrivateTemporaryOneAndSaysWhy) {
    TempDir temp;
    ScopedEnvironmentValue tmpdir("TMPDIR", temp.path());
    write_raw(temp / "a_file", "x");
    const std::string own = temp / ("runtime-" + std::to_string(::getuid())) + "/";
    // A path that does not exist, one that is a file and one that is not absolute must each be
    // turned down, with the path named in the reason.
    for (const std::string& runtime : {temp / "missing", temp / "a_file", std::string("relative")}) {
        SCOPED_TRACE(runtime);
        ScopedEnvironmentValue folder("XDG_RUNTIME_DIR", runtime);
        std::string why;
        EXPECT_EQ(instance_folder(&why), own);
        EXPECT_NE(why.find(runtime), std::string::npos) << why;
        InstanceLock first("GameMutex");
        InstanceLock second("GameMutex");
        EXPECT_TRUE(first.acquired());
        EXPECT_NE(first.problem().find(own), std::string::npos) << first.problem();
        EXPECT_FALSE(second.acquired());
        EXPECT_TRUE(second.held_elsewhere());
    }
    // Masked to the nine permission bits the mode must be exactly 0700, so no other user can list
    // or enter the folder.
    EXPECT_EQ(std::filesystem::status(own).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

TEST(InstanceLock, ALockFileThatCannotBeMadeIsNoSignOfAnotherGame) {
    RuntimeFolder folder;
    std::filesystem::create_directories(folder.dir / "GameMutex"); // a folder where the file belongs
    InstanceLock lock("GameMutex");
    EXPECT_FALSE(lock.acquired());
    // A caller must not take a failed acquire alone as another running copy; held_elsewhere is
    // what tells the two apart.
    EXPECT_FALSE(lock.held_elsewhere());
    EXPECT_NE(lock.problem().find("GameMutex"), std::string::npos) << lock.problem();
}

TEST(InstanceLock, MessagesReachTheListenerInOrder) {
    RuntimeFolder folder;
    EXPECT_FALSE(send_instance_message("NotifyGame", {}));
    InstanceMessage message;
    {
        InstanceChannel channel("NotifyGame");
        ASSERT_TRUE(channel.listening());
        EXPECT_FALSE(channel.poll(message));
        // Two zeros make a real message, so it is the result of poll, not the content, that says
        // whether one came.
        EXPECT_TRUE(send_instance_message("NotifyGame", {0, 0}));
        EXPECT_TRUE(send_instance_message("NotifyGame", {7, -3}));
        ASSERT_TRUE(channel.poll(message));
        EXPECT_EQ(message.w_param, 0u);
        ASSERT_TRUE(channel.poll(message));
        EXPECT_EQ(message.w_param, 7u);
        EXPECT_EQ(message.l_param, -3);
        EXPECT_FALSE(channel.poll(message));
    }
    // Gone with its listener; a name too long for a socket address is refused, not cut.
    EXPECT_FALSE(send_instance_message("NotifyGame", {}));
    EXPECT_FALSE(InstanceChannel(std::string(200, 'x')).listening());
}

TEST(ManualClock, SleepingMovesItOn) {
    ManualClock clock(1000000);
    ScopedClock scoped(clock);
    sleep_ms(25);
    // The clock starts at 1 ms and the sleep adds 25: 26000000 ns, or 26 ticks, with no real
    // waiting.
    EXPECT_EQ(clock.now_ns(), 26000000u);
    EXPECT_EQ(tick_count(), 26u);
}
