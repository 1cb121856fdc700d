#include "verdel/progress/user_registry.h"
#include "verdel/progress/user.h"

#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "tarvo/file_system.h"
#include "tarvo/stream_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tarvo::verdel;
using tarvo::test::Bytes;
using tarvo::test::MemoryIn;

namespace {

// A profiles folder inside a temporary per-user folder, with the older place beside it.
struct Profiles {
    TempDir data_home;
    std::string dir = data_home / "pub/profiles";
    std::string old_dir = data_home / "profiles";

    std::string path(const std::string& name) const { return dir + "/" + name; }
    void put(const std::string& name, const Bytes& fields) const {
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        write_raw(path(name), Bytes().header().data + fields.data);
    }
    // The folders of "users.id" in entry order.
    std::vector<std::string> folders() const {
        MemoryIn in(read_raw(path("users.id")));
        in.stream.read_header();
        int32_t next = 0, count = 0;
        in.stream.read_int32(next);
        in.stream.read_int32(count);
        std::vector<std::string> folders;
        for (int32_t i = 0; i < count; ++i) {
            std::string name, folder;
            in.stream.read_string(name);
            in.stream.read_string(folder);
            folders.push_back(folder);
        }
        return folders;
    }
};

Bytes string_set(std::initializer_list<const char*> items) {
    Bytes bytes;
    bytes.i32(int32_t(items.size()));
    for (const char* item : items)
        bytes.str(item);
    return bytes;
}

} // namespace

TEST(UserRegistry, FoldersAreNumberedOnceAndDeletingMovesTheLastEntry) {
    Profiles profiles;
    UserRegistry users(profiles.dir, profiles.old_dir);
    EXPECT_TRUE(users.names().empty());
    const auto ann = users.create_user("ann");
    EXPECT_EQ(ann->folder(), "0");
    EXPECT_EQ(users.create_user("bob")->folder(), "1");
    const auto cid = users.create_user("cid");
    EXPECT_EQ(cid->folder(), "2");
    EXPECT_EQ(cid->medals().size(), 11u);
    users.save_user(*ann);
    EXPECT_TRUE(tarvo::file_exists(profiles.path("0/user.dat")));

    users.delete_user("ann");
    EXPECT_FALSE(tarvo::file_exists(profiles.path("0")));
    EXPECT_EQ(profiles.folders(), (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(users.names(), (std::set<std::string>{"bob", "cid"}));
    EXPECT_FALSE(users.has_user("ann"));

    // A registry read from the file goes on counting where this one stopped.
    UserRegistry again(profiles.dir, profiles.old_dir);
    EXPECT_EQ(again.names(), (std::set<std::string>{"bob", "cid"}));
    EXPECT_EQ(again.create_user("dee")->folder(), "3");
    EXPECT_FALSE(tarvo::file_exists(profiles.path("users.id.tmp")));
}

TEST(UserRegistry, AProfileRoundTripsThroughItsFile) {
    Profiles profiles;
    UserRegistry users(profiles.dir, profiles.old_dir);
    auto user = users.create_user("ann");
    user->add_shown_hint("town_talker");
    user->add_shown_hint("first_flower");
    user->forget_hint("first_flower");
    user->add_played_mode("adventure");
    find_medal(user->medals(), "bug_kill")->gain_level();
    users.save_user(*user);

    const auto loaded = UserRegistry(profiles.dir, profiles.old_dir).load_user("ann");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->folder(), "0");
    EXPECT_EQ(loaded->shown_hints(), std::set<std::string>{"town_talker"});
    EXPECT_FALSE(loaded->is_new_mode("adventure"));
    EXPECT_TRUE(loaded->is_new_mode("other"));
    EXPECT_EQ(find_medal(loaded->medals(), "bug_kill")->level(), 1);
    EXPECT_EQ(loaded->medals().size(), 11u);
}

TEST(UserRegistry, OlderProfileFilesGetEveryMedalAtLevelZero) {
    struct Case {
        int32_t version;
        bool has_modes;
    } cases[] = {{0, false}, {1, true}};
    for (const Case& c : cases) {
        Profiles profiles;
        profiles.put("users.id", Bytes().i32(1).i32(1).str("ann").str("0"));
        Bytes fields = Bytes().i32(c.version);
        fields.data += string_set({"a_hint"}).data;
        if (c.has_modes)
            fields.data += string_set({"adventure"}).data;
        profiles.put("0/user.dat", fields);

        const auto user = UserRegistry(profiles.dir, profiles.old_dir).load_user("ann");
        ASSERT_NE(user, nullptr) << c.version;
        EXPECT_EQ(user->folder(), "0");
        EXPECT_TRUE(user->has_shown_hint("a_hint"));
        EXPECT_EQ(user->is_new_mode("adventure"), !c.has_modes);
        ASSERT_EQ(user->medals().size(), 11u);
        EXPECT_EQ(user->medals()[0]->name(), "fast_reaction");
        for (const MedalPtr& medal : user->medals())
            EXPECT_EQ(medal->level(), 0);
    }
}

TEST(UserRegistry, AnUnreadableProfileIsRebuiltAndItsFolderKeptAside) {
    Profiles profiles;
    UserRegistry users(profiles.dir, profiles.old_dir);
    users.create_user("never_saved");
    auto ann = users.create_user("ann");
    users.save_user(*ann);
    write_raw(profiles.path("1/saved_games.dat"), "keep me");
    write_raw(profiles.path("1/user.dat"), Bytes().header().i32(2).i32(5).data); // cut short

    // Missing "user.dat": a fresh profile under a new number.
    const auto rebuilt = users.load_user("never_saved");
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->folder(), "2");
    EXPECT_EQ(rebuilt->name(), "never_saved");
    EXPECT_TRUE(rebuilt->shown_hints().empty());
    EXPECT_EQ(rebuilt->medals().size(), 11u);

    // Damaged "user.dat": the old folder survives as "<n>.broken".
    const auto fresh = users.load_user("ann");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->folder(), "3");
    EXPECT_FALSE(tarvo::file_exists(profiles.path("1")));
    EXPECT_EQ(read_raw(profiles.path("1.broken/saved_games.dat")), "keep me");
    EXPECT_EQ(profiles.folders(), (std::vector<std::string>{"2", "3"}));
}

TEST(UserRegistry, LastUserIsReadBackEvenForADeletedProfile) {
    Profiles profiles;
    UserRegistry users(profiles.dir, profiles.old_dir);
    EXPECT_EQ(users.last_user(), "");
    users.create_user("ann");
    users.set_last_user("ann");
    users.delete_user("ann");
    EXPECT_EQ(UserRegistry(profiles.dir, profiles.old_dir).last_user(), "ann");
    EXPECT_EQ(users.load_user("ann"), nullptr);
}

TEST(UserRegistry, AShortListKeepsTheEntriesBeforeItsEnd) {
    Profiles profiles;
    profiles.put("users.id", Bytes().i32(7).i32(5).str("ann").str("0").str("bob").str("1").str("cid"));
    UserRegistry users(profiles.dir, profiles.old_dir);
    EXPECT_EQ(users.names(), (std::set<std::string>{"ann", "bob"}));
    EXPECT_EQ(users.create_user("dee")->folder(), "7");
}

TEST(UserRegistry, FilesOnlyAtTheOlderPlaceAreCopiedOverAndRead) {
    Profiles profiles;
    std::filesystem::create_directories(profiles.old_dir + "/4");
    write_raw(profiles.old_dir + "/users.id", Bytes().header().i32(5).i32(1).str("ann").str("4").data);
    write_raw(profiles.old_dir + "/last_logged_user.dat", Bytes().header().str("ann").data);
    write_raw(profiles.old_dir + "/4/user.dat", Bytes().header().i32(0).i32(1).str("old_hint").data);

    UserRegistry users(profiles.dir, profiles.old_dir);
    EXPECT_EQ(users.last_user(), "ann");
    const auto user = users.load_user("ann");
    ASSERT_NE(user, nullptr);
    EXPECT_TRUE(user->has_shown_hint("old_hint"));
    for (const char* name : {"users.id", "last_logged_user.dat", "4/user.dat"})
        EXPECT_TRUE(tarvo::file_exists(profiles.path(name))) << name;
}

TEST(UserRegistry, FolderNamesThatAreNotNumbersNeverReachTheDisk) {
    Profiles profiles;
    std::filesystem::create_directories(profiles.data_home / "pub/victim");
    write_raw(profiles.data_home / "pub/victim/file", "x");
    write_raw(profiles.data_home / "pub/profiles_sibling", "x");
    profiles.put("users.id", Bytes().i32(3).i32(3).str("up").str("..").str("out").str("../victim").str("none").str(""));
    UserRegistry users(profiles.dir, profiles.old_dir);
    for (const char* name : {"up", "out", "none"}) {
        EXPECT_EQ(users.load_user(name), nullptr) << name;
        users.delete_user(name);
        EXPECT_FALSE(users.has_user(name)) << name;
    }
    EXPECT_TRUE(tarvo::file_exists(profiles.path("users.id")));
    EXPECT_EQ(read_raw(profiles.data_home / "pub/victim/file"), "x");
    EXPECT_TRUE(profiles.folders().empty());
}
