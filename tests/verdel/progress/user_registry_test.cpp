/*
 * Checks the registry of player profiles against real files in a temporary folder. "users.id" maps
 * each name to a numbered folder, and that folder holds the profile's "user.dat" and its saved
 * games. The tests write or damage these files, start a UserRegistry on them, and look at the
 * names, profiles and notices it gives and at what it leaves on disk. A second registry on the
 * same folder often stands for the next start of the game. Throughout, a player's folder and saves
 * must outlive a bad list or profile file, and a new profile must not take a folder already in
 * use.
 */
#include "verdel/progress/user_registry.h"
#include "verdel/progress/user.h"

#include "platform/message_box.h"
#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "platform/file_replace.h"
#include "support/write_faults.h"
#include "tarvo/file_system.h"
#include "tarvo/stream_bytes.h"
#include "verdel/model/file_notices.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <utility>

using namespace tarvo::verdel;
using tarvo::test::Bytes;
using tarvo::test::MemoryIn;

namespace {

// A profiles folder inside a temporary per-user folder, with the older place beside it.
struct Profiles {
    // Has to stay the first member, since both paths below are initialised from it.
    TempDir data_home;
    std::string dir = data_home / "pub/profiles";
    std::string old_dir = data_home / "profiles";

    std::string path(const std::string& name) const { return dir + "/" + name; }
    // Puts the common file header in front, so callers give only the fields behind it, and makes
    // the missing folders on the way.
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

// The notices a registry tells, in the order it tells them.
struct Told {
    std::vector<ProfileNotice> notices;
    // The function keeps a pointer to this object, so a Told has to be declared before the
    // registry that uses it and must not be moved meanwhile.
    ProfileNoticeTeller teller() {
        return [this](const ProfileNotice& notice) { notices.push_back(notice); };
    }
    // Empties the list as well, so a later call gives only the notices told since.
    std::vector<ProfileNotice> take() { return std::exchange(notices, {}); }
};

// A set of strings is stored as its count followed by the strings, the form used for both the
// shown hints and the played modes.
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
    // The last entry takes the place of the deleted one: folders 0, 1, 2 become 2, 1. The order in
    // the file is therefore not the order of creation.
    EXPECT_EQ(profiles.folders(), (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(users.names(), (std::set<std::string>{"bob", "cid"}));
    EXPECT_FALSE(users.has_user("ann"));

    // A registry read from the file goes on counting where this one stopped.
    UserRegistry again(profiles.dir, profiles.old_dir);
    EXPECT_EQ(again.names(), (std::set<std::string>{"bob", "cid"}));
    // The counter was saved as 3, so the freed folder 0 is not handed out again.
    EXPECT_EQ(again.create_user("dee")->folder(), "3");
    // No temporary file of the list may be left behind once it is written.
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

    // A new registry is used so that the profile comes from the file and not from anything the
    // first one holds.
    const auto loaded = UserRegistry(profiles.dir, profiles.old_dir).load_user("ann");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->folder(), "0");
    // The hint that was added and then forgotten must not come back from the file.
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
    // Version 0 ends after the hints and version 1 adds the modes; neither has medals. Reading has
    // to stop at the right field for each version and fill in the rest.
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
        // Without a stored mode list each mode counts as new, so the expectation is the opposite
        // of has_modes.
        EXPECT_EQ(user->is_new_mode("adventure"), !c.has_modes);
        ASSERT_EQ(user->medals().size(), 11u);
        EXPECT_EQ(user->medals()[0]->name(), "fast_reaction");
        for (const MedalPtr& medal : user->medals())
            EXPECT_EQ(medal->level(), 0);
    }
}

namespace {

// Offsets for damage are counted from here. In "users.id" the counter is at +0, the entry count at
// +4 and the first name's length at +8; in "user.dat" these are the version, the hint count and
// the first hint's length. A cut at +10 leaves half of that length.
const size_t header_size = Bytes().header().data.size();

// Two saved profiles, the first with a hint, a medal and an autosave.
void make_two_players(const Profiles& profiles) {
    // This registry ends with the function, so the tests start from the files alone.
    UserRegistry users(profiles.dir, profiles.old_dir);
    auto ann = users.create_user("ann");
    ann->add_shown_hint("town_talker");
    find_medal(ann->medals(), "bug_kill")->gain_level();
    // Creating the profile has already written its file, but without the hint and the medal level
    // gained since.
    users.save_user(*ann);
    users.create_user("bob");
    std::filesystem::create_directories(profiles.path("0/saved_games/adventure"));
    // The content only has to be recognisable: the tests compare it to see that nobody else's
    // profile took this folder over.
    write_raw(profiles.path("0/saved_games/adventure/autosave.game"), "ann's farm");
}

} // namespace

TEST(UserRegistry, ADamagedListIsRebuiltFromTheFoldersAndNoNewProfileTakesOne) {
    // Cut in the first name's length; flips: the counter (still a sound list), the count, the
    // first name's length.
    const std::pair<Damage, size_t> cases[] = {{Damage::truncate, header_size + 10},
                                               {Damage::zero, 0},
                                               {Damage::flip, header_size},
                                               {Damage::flip, header_size + 4},
                                               {Damage::flip, header_size + 8},
                                               {Damage::garbage, 0},
                                               {Damage::remove, 0}};
    for (const auto& [damage, at] : cases) {
        SCOPED_TRACE(std::string(damage_name(damage)) + " at " + std::to_string(at));
        Profiles profiles;
        make_two_players(profiles);
        // Taken before the damage, to show later that neither rebuilding the list nor creating cid
        // touched ann's own file.
        const std::string ann_file = read_raw(profiles.path("0/user.dat"));
        damage_file(profiles.path("users.id"), damage, at);

        Told told;
        UserRegistry users(profiles.dir, profiles.old_dir, told.teller());
        // The names are found again from the profile files, since in most of these cases the list
        // itself can no longer supply them.
        EXPECT_EQ(users.names(), (std::set<std::string>{"ann", "bob"}));
        const auto ann = users.load_user("ann");
        ASSERT_NE(ann, nullptr);
        EXPECT_EQ(ann->folder(), "0");
        EXPECT_TRUE(ann->has_shown_hint("town_talker"));
        EXPECT_EQ(find_medal(ann->medals(), "bug_kill")->level(), 1);
        ASSERT_NE(users.load_user("bob"), nullptr);
        EXPECT_EQ(users.load_user("bob")->folder(), "1");

        const auto cid = users.create_user("cid");
        // With a lost or flipped counter the next number cannot be taken on trust; folders that
        // exist have to be passed over. Otherwise cid would write over ann or bob, or find their
        // saved games.
        EXPECT_NE(cid->folder(), "0");
        EXPECT_NE(cid->folder(), "1");
        EXPECT_EQ(read_raw(profiles.path("0/user.dat")), ann_file);
        EXPECT_EQ(read_raw(profiles.path("0/saved_games/adventure/autosave.game")), "ann's farm");
        EXPECT_FALSE(tarvo::file_exists(profiles.path(cid->folder() + "/saved_games")));

        // A flipped counter leaves every entry readable, so the list is accepted: no notice and no
        // ".bad" copy. For a removed list there is a notice, but no file that could be kept aside.
        const bool still_sound = damage == Damage::flip && at == header_size;
        EXPECT_EQ(told.take().size(), still_sound ? 0u : 1u);
        EXPECT_EQ(tarvo::file_exists(profiles.path("users.id.bad")), !still_sound && damage != Damage::remove);
        // The rebuilt list is sound: read again it needs no rebuilding.
        Told told_again;
        UserRegistry again(profiles.dir, profiles.old_dir, told_again.teller());
        EXPECT_EQ(again.names(), (std::set<std::string>{"ann", "bob", "cid"}));
        EXPECT_TRUE(told_again.take().empty());
    }
}

TEST(UserRegistry, RebuildingKeepsTheEntriesReadAndNamesOlderFilesByTheirFolder) {
    Profiles profiles;
    // "users.id" cut after its first entry; folder 4 holds a profile file of the older kind (no name).
    profiles.put("users.id", Bytes().i32(3).i32(2).str("ann").str("0").str("zed"));
    profiles.put("4/user.dat", Bytes().i32(0).i32(1).str("old_hint"));
    std::filesystem::create_directories(profiles.path("7")); // empty: nobody's
    UserRegistry users(profiles.dir, profiles.old_dir);
    // Three sources meet here. ann comes from the entry read whole, although her folder 0 does not
    // exist; zed has a name but no folder and is dropped; folder 4 has a file without a name and
    // is called after its number. The empty folder 7 yields no profile.
    EXPECT_EQ(users.names(), (std::set<std::string>{"ann", "Player 4"}));
    const auto old = users.load_user("Player 4");
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(old->has_shown_hint("old_hint"));
    // Past every folder with something in it, and past the empty one that exists.
    EXPECT_EQ(users.create_user("bob")->folder(), "5");
    EXPECT_EQ(users.create_user("cid")->folder(), "6");
    // The stored counter 3 lies below the used folder 4, so numbering goes on at 5 and 6 and then
    // steps over the existing 7.
    EXPECT_EQ(users.create_user("dee")->folder(), "8");
}

TEST(UserRegistry, ADamagedProfileFileKeepsItsFolderAndSavesAndIsKeptAside) {
    // Cut in the first hint's length (a cut inside a medal leaks the medal read so far: the
    // object reader's own fault); flips: the hint count, the first hint's length.
    const std::pair<Damage, size_t> cases[] = {
        {Damage::truncate, header_size + 10}, {Damage::zero, 0},    {Damage::flip, header_size + 4},
        {Damage::flip, header_size + 8},      {Damage::garbage, 0}, {Damage::remove, 0}};
    for (const auto& [damage, at] : cases) {
        SCOPED_TRACE(std::string(damage_name(damage)) + " at " + std::to_string(at));
        Profiles profiles;
        make_two_players(profiles);
        damage_file(profiles.path("0/user.dat"), damage, at);
        // Kept to compare with the ".bad" file, which has to hold the damaged bytes unchanged.
        const std::string damaged = read_raw(profiles.path("0/user.dat"));

        Told notices;
        UserRegistry users(profiles.dir, profiles.old_dir, notices.teller());
        const auto ann = users.load_user("ann");
        // A damaged profile file does not make loading fail: the player gets a profile in the same
        // folder with the full set of medals, and the saved games beside it stay.
        ASSERT_NE(ann, nullptr);
        EXPECT_EQ(ann->folder(), "0");
        EXPECT_EQ(ann->medals().size(), 11u);
        EXPECT_EQ(read_raw(profiles.path("0/saved_games/adventure/autosave.game")), "ann's farm");
        // The list was sound, so damage to one profile must not change it.
        EXPECT_EQ(profiles.folders(), (std::vector<std::string>{"0", "1"}));
        // A missing file has nothing to keep aside, yet the player hears of the fresh start.
        const bool lost = damage != Damage::remove;
        const std::vector<ProfileNotice> told = notices.take();
        EXPECT_EQ(told, (std::vector<ProfileNotice>{lost ? ProfileNotice{ProfileNotice::profile_damaged, "ann", "user.dat.bad"}
                                                         : ProfileNotice{ProfileNotice::profile_missing, "ann", {}}}));
        EXPECT_EQ(tarvo::file_exists(profiles.path("0/user.dat.bad")), lost);
        if (lost) {
            EXPECT_EQ(read_raw(profiles.path("0/user.dat.bad")), damaged);
        }
        // Written again at once: the next start reads it whole.
        Told told_again;
        // The first registry has already replaced the file, so a new start finds nothing to
        // report. Waiting for the next save would repeat the notice if the game ended before it.
        UserRegistry again(profiles.dir, profiles.old_dir, told_again.teller());
        ASSERT_NE(again.load_user("ann"), nullptr);
        EXPECT_TRUE(told_again.take().empty());
    }
}

// A read error is no damage: a second try reads the file; when that fails too, the file stays as
// it is, nothing is kept aside, and nothing writes over it in this run.
TEST(UserRegistry, AProfileFileThatCannotBeReadIsLeftAsItIsAndNotWrittenOver) {
    Profiles profiles;
    make_two_players(profiles);
    const std::string file = profiles.path("0/user.dat");
    const std::string before = read_raw(file);
    {
        // Only the first read fails. At least two calls together with no notice show that the file
        // was tried again and then accepted.
        const ReadFaults once("0/user.dat", 1);
        Told told;
        UserRegistry users(profiles.dir, profiles.old_dir, told.teller());
        const auto ann = users.load_user("ann");
        ASSERT_NE(ann, nullptr);
        EXPECT_TRUE(told.take().empty()) << "the second try read it";
        EXPECT_GE(once.calls(), 2);
    }
    // The second run meets the same file and the same error, which shows that the first run left
    // nothing behind that changes the outcome.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        Told told;
        UserRegistry users(profiles.dir, profiles.old_dir, told.teller());
        std::shared_ptr<User> ann;
        {
            // The fault ends with this block, before save_user() is called. An unchanged file
            // below is thus the registry holding back the write, and not the fault preventing it.
            const ReadFaults failing("0/user.dat", 1, EIO, true);
            ann = users.load_user("ann");
        }
        ASSERT_NE(ann, nullptr);
        EXPECT_EQ(ann->folder(), "0");
        EXPECT_EQ(told.take(),
                  (std::vector<ProfileNotice>{{ProfileNotice::profile_unreadable, "ann", "user.dat"}}));
        // Gives the save something new to write, so that a write would change the file's bytes.
        ann->add_shown_hint("later");
        users.save_user(*ann);
        EXPECT_EQ(read_raw(file), before);
        EXPECT_FALSE(std::filesystem::exists(file + ".bad"));
    }
    const auto ann = UserRegistry(profiles.dir, profiles.old_dir).load_user("ann");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(read_raw(file), before);
}

TEST(UserRegistry, AListThatCannotBeReadIsMadeFromTheFoldersAndLeftAsItIs) {
    Profiles profiles;
    make_two_players(profiles);
    const std::string before = read_raw(profiles.path("users.id"));
    {
        const ReadFaults failing("users.id", 1, EIO, true);
        UserRegistry users(profiles.dir, profiles.old_dir);
        EXPECT_EQ(users.names(), (std::set<std::string>{"ann", "bob"}));
        // Creating a profile normally writes the list. Here the list in memory was made from the
        // folders while the one on disk may be whole, so the file must keep its old bytes even
        // though cid is then missing from it.
        users.create_user("cid");
    }
    EXPECT_EQ(read_raw(profiles.path("users.id")), before);
    EXPECT_FALSE(std::filesystem::exists(profiles.path("users.id.bad")));
}

TEST(UserRegistry, ATruncatedProfileFileKeepsWhatWasReadBeforeTheCut) {
    Profiles profiles;
    profiles.put("users.id", Bytes().i32(1).i32(1).str("ann").str("0"));
    Bytes fields = Bytes().i32(3);
    fields.data += string_set({"a_hint"}).data + string_set({"adventure"}).data;
    // The count promises 11 medals and none follow. The hints and modes were complete before the
    // cut and are kept; the medals are filled up to the full 11.
    profiles.put("0/user.dat", fields.i32(11)); // the medal list ends there
    UserRegistry users(profiles.dir, profiles.old_dir);
    const auto ann = users.load_user("ann");
    ASSERT_NE(ann, nullptr);
    EXPECT_TRUE(ann->has_shown_hint("a_hint"));
    EXPECT_FALSE(ann->is_new_mode("adventure"));
    EXPECT_EQ(ann->medals().size(), 11u);
}

TEST(UserRegistry, ANewProfileIsWrittenAtOnceAndKeepsItsFolderAfterAKill) {
    Profiles profiles;
    // The temporary registry is gone at the end of this statement and save_user() was never
    // called, so the list and the profile file can only come from create_user() itself.
    UserRegistry(profiles.dir, profiles.old_dir).create_user("ann"); // and nothing more: killed
    EXPECT_TRUE(tarvo::file_exists(profiles.path("0/user.dat")));
    Told told;
    UserRegistry users(profiles.dir, profiles.old_dir, told.teller());
    const auto ann = users.load_user("ann");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->folder(), "0");
    // No notice may appear: a profile file missing at this point would be reported as a fresh
    // start.
    EXPECT_TRUE(told.take().empty());
    EXPECT_EQ(profiles.folders(), std::vector<std::string>{"0"});
}

// A new profile whose list or file cannot be written: the player is told, naming the file. The
// profile's next save writes the list too, so the next start need not make it again.
TEST(UserRegistry, ANewProfileThatCannotBeWrittenIsShownToThePlayer) {
    // Creating a profile replaces two files in this order, and each replacement ends in a rename;
    // failing the first or the second one picks the file that is not written.
    for (const int nth : {1, 2}) { // the list, then the profile's own file
        SCOPED_TRACE(nth);
        Profiles profiles;
        // File notices are collected outside the registry, so those of an earlier round or test
        // have to be dropped before counting.
        forget_file_notices();
        UserRegistry users(profiles.dir, profiles.old_dir);
        std::shared_ptr<User> ann;
        {
            // The fault lasts for the creation only; the save below has to be able to write.
            const WriteFaults faults(platform::ReplaceStep::rename, nth);
            ann = users.create_user("ann");
        }
        const std::vector<FileNotice> told = take_file_notices();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].file.ends_with(nth == 1 ? "users.id" : "user.dat")) << told[0].file;
        EXPECT_EQ(told[0].key, "not_saved_first") << "there is no copy from before";

        // Has to make up for whichever file failed. Were only "user.dat" written, the first round
        // would leave no list, and the next start would have to rebuild it and tell the player.
        users.save_user(*ann);
        EXPECT_TRUE(tarvo::file_exists(profiles.path("users.id")));
        Told told_again;
        UserRegistry again(profiles.dir, profiles.old_dir, told_again.teller());
        ASSERT_NE(again.load_user("ann"), nullptr);
        EXPECT_TRUE(told_again.take().empty()) << "nothing to make again";
    }
}

TEST(UserRegistry, ANewProfileSkipsFoldersThatExistUnderEitherPlace) {
    Profiles profiles;
    profiles.put("users.id", Bytes().i32(2).i32(2).str("ann").str("0").str("bob").str("1"));
    std::filesystem::create_directories(profiles.path("2"));
    std::filesystem::create_directories(profiles.old_dir + "/3");
    UserRegistry users(profiles.dir, profiles.old_dir);
    // The counter says 2, but 2 exists at the new place and 3 at the older one. Files at the older
    // place are copied over when the new place lacks them, so a profile in folder 3 could end up
    // with someone else's data.
    EXPECT_EQ(users.create_user("cid")->folder(), "4");
    EXPECT_EQ(users.create_user("dee")->folder(), "5");
}

TEST(UserRegistry, LastUserIsReadBackEvenForADeletedProfile) {
    Profiles profiles;
    UserRegistry users(profiles.dir, profiles.old_dir);
    EXPECT_EQ(users.last_user(), "");
    users.create_user("ann");
    users.set_last_user("ann");
    users.delete_user("ann");
    // The last name is kept apart from the list and deleting a profile does not clear it. A caller
    // has to be ready for load_user() to return null for it, as the next line shows.
    EXPECT_EQ(UserRegistry(profiles.dir, profiles.old_dir).last_user(), "ann");
    EXPECT_EQ(users.load_user("ann"), nullptr);
}

TEST(UserRegistry, AShortListKeepsTheEntriesBeforeItsEnd) {
    Profiles profiles;
    // Five entries are announced, but the file ends after the third name. The two whole entries
    // stay, and cid is dropped for want of a folder.
    profiles.put("users.id", Bytes().i32(7).i32(5).str("ann").str("0").str("bob").str("1").str("cid"));
    UserRegistry users(profiles.dir, profiles.old_dir);
    EXPECT_EQ(users.names(), (std::set<std::string>{"ann", "bob"}));
    // The counter stood before the cut and is still used: 7, not the 2 that would follow the
    // highest folder in the list.
    EXPECT_EQ(users.create_user("dee")->folder(), "7");
}

TEST(UserRegistry, FilesOnlyAtTheOlderPlaceAreCopiedOverAndRead) {
    Profiles profiles;
    std::filesystem::create_directories(profiles.old_dir + "/4");
    // The list, the last name and the profile file exist only at the older place, and the new
    // place has no folder at all yet.
    write_raw(profiles.old_dir + "/users.id", Bytes().header().i32(5).i32(1).str("ann").str("4").data);
    write_raw(profiles.old_dir + "/last_logged_user.dat", Bytes().header().str("ann").data);
    write_raw(profiles.old_dir + "/4/user.dat", Bytes().header().i32(0).i32(1).str("old_hint").data);

    UserRegistry users(profiles.dir, profiles.old_dir);
    EXPECT_EQ(users.last_user(), "ann");
    const auto user = users.load_user("ann");
    ASSERT_NE(user, nullptr);
    EXPECT_TRUE(user->has_shown_hint("old_hint"));
    // Reading is not enough: each file has to exist at the new place afterwards.
    for (const char* name : {"users.id", "last_logged_user.dat", "4/user.dat"})
        EXPECT_TRUE(tarvo::file_exists(profiles.path(name))) << name;
}

TEST(UserRegistry, FolderNamesThatAreNotNumbersNeverReachTheDisk) {
    Profiles profiles;
    std::filesystem::create_directories(profiles.data_home / "pub/victim");
    write_raw(profiles.data_home / "pub/victim/file", "x");
    write_raw(profiles.data_home / "pub/profiles_sibling", "x");
    // Joined to the profiles folder, these three names lead to its parent, to a folder beside it,
    // and to the profiles folder itself. Deleting such a profile by its path would remove far more
    // than one player's files.
    profiles.put("users.id", Bytes().i32(3).i32(3).str("up").str("..").str("out").str("../victim").str("none").str(""));
    UserRegistry users(profiles.dir, profiles.old_dir);
    for (const char* name : {"up", "out", "none"}) {
        EXPECT_EQ(users.load_user(name), nullptr) << name;
        // Called even though loading failed, because deletion is the step that would do the
        // damage; it must leave the disk alone for these names.
        users.delete_user(name);
        EXPECT_FALSE(users.has_user(name)) << name;
    }
    // Still there, so the empty folder name did not remove the profiles folder as a whole.
    EXPECT_TRUE(tarvo::file_exists(profiles.path("users.id")));
    EXPECT_EQ(read_raw(profiles.data_home / "pub/victim/file"), "x");
    // The list on disk no longer carries the entries, so they do not come back at the next start.
    EXPECT_TRUE(profiles.folders().empty());
}
