#include "platform/clock.h"
#include "platform/instance_lock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "support/temp_dir.h"

using namespace platform;

namespace {

class RuntimeFolder {
public:
    RuntimeFolder() { ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1); }
    ~RuntimeFolder() { ::unsetenv("XDG_RUNTIME_DIR"); }
    TempDir dir;
};

} // namespace

TEST(InstanceLock, OneHolderAtATime) {
    RuntimeFolder folder;
    EXPECT_EQ(instance_folder(), folder.dir.path() + "/");
    {
        InstanceLock first("GameMutex");
        InstanceLock second("GameMutex");
        InstanceLock other("Other/Mutex");
        EXPECT_TRUE(first.acquired());
        EXPECT_FALSE(second.acquired());
        EXPECT_TRUE(other.acquired());
    }
    InstanceLock again("GameMutex");
    EXPECT_TRUE(again.acquired());
}

TEST(InstanceLock, MessagesReachTheListenerInOrder) {
    RuntimeFolder folder;
    EXPECT_FALSE(send_instance_message("NotifyGame", {}));
    InstanceMessage message;
    {
        InstanceChannel channel("NotifyGame");
        ASSERT_TRUE(channel.listening());
        EXPECT_FALSE(channel.poll(message));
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
    EXPECT_EQ(clock.now_ns(), 26000000u);
    EXPECT_EQ(tick_count(), 26u);
}
