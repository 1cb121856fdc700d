/*
 * Keeps one loaded game and the slot records of each mode in step with the files on disk. A load
 * drops the game in memory, builds a new one from the file and, on failure, tells apart a newer
 * file, a failing disk and damaged data, since each needs the file treated differently. A save
 * writes the game file first and the slot index after it. Slot lists are read once and then shared
 * by loading and saving, so a fault noted by a load makes a later `save_slot` keep the old file
 * aside.
 */
#include "verdel/model/saved_games.h"

#include <exception>

#include "kavo/resources/pak_format.h"
#include "platform/file_system.h"
#include "platform/keep_aside.h"
#include "tarvo/code_page.h"
#include "tarvo/file_system.h"
#include "tarvo/io/containers.h"
#include "tarvo/io/ifstream.h"
#include "tarvo/io/stream_file_check.h"
#include "tarvo/logger.h"
#include "vexlo/app/file_replace.h"
#include "verdel/model/file_notices.h"
#include "verdel/model/game_paths.h"
#include "verdel/model/saved_game_stream.h"

namespace tarvo::verdel {

namespace {

Logger saves_channel("verdel.saved_games", Logger::error_flag);

// The slot list that the load and save screens show.
constexpr const char* slots_mode = "adventure";

constexpr int32_t slot_version = 0;
constexpr int32_t slot_list_version = 0;

// The last-write time of a file as a Windows file time, split into its two
// halves; false when the file cannot be opened.
bool read_saved_at(const std::string& path, SavedSlot& slot) {
    // Opens an existing file only, so asking for the time does not create one.
    const platform::FileHandle file =
        platform::create_file(path, platform::file_read, platform::Creation::open_existing);
    if (file == platform::invalid_file_handle)
        return false;
    const int64_t written = platform::file_write_time(file);
    platform::close_file(file);
    if (written < 0)
        return false;
    const uint64_t file_time = Kavo::FileTimeFromUnixNs(written);
    // A time of 0x01DA2B3C4D5E6F70 gives 0x4D5E6F70 as the low half and 0x01DA2B3C as the high
    // one. The halves also mark the slot as used, because two zeros count as empty.
    slot.saved_at_low = uint32_t(file_time);
    slot.saved_at_high = uint32_t(file_time >> 32);
    return true;
}

// The name it was kept as, or empty.
std::string move_aside(const std::string& path) {
    const std::string bad = platform::keep_aside(path);
    if (!bad.empty())
        saves_channel.entry() << "Unreadable save moved aside to " << bad << std::endl;
    else
        saves_channel.entry() << "Unreadable save " << path << " could not be moved aside" << std::endl;
    return bad;
}

} // namespace

// Runs the reader that `load` uses on a scratch game which is then dropped, so the check and the
// load agree on what a whole file is.
bool game_file_reads(const std::string& path) {
    return io::stream_file_reads(path, [](io::IStream& in) {
        Game game;
        read_game(in, game);
    });
}

bool slot_index_reads(const std::string& path) {
    return io::stream_file_reads(path, [](io::IStream& in) {
        SavedSlotList list;
        read_saved_slot_list(in, list);
    });
}

namespace {

// An exception during the write becomes a failed SaveResult, so both callers have one kind of
// failure to report.
SaveResult write_game_file(const std::string& path, const Game& game) {
    try {
        return vexlo::replace_stream_file(path, [&game](io::OStream& out) { write_game(out, game); });
    } catch (const std::exception& e) {
        return save_failure(path, e.what());
    }
}

SaveResult write_slot_list_file(const std::string& path, const SavedSlotList& slots) {
    return vexlo::replace_stream_file(path, [&slots](io::OStream& out) { write_saved_slot_list(out, slots); });
}

} // namespace

void write_saved_slot(io::OStream& out, const SavedSlot& slot) {
    out.write_int32(slot_version);
    out.write_int32(slot.difficulty);
    out.write_int32(slot.day);
    out.write_uint32(slot.saved_at_low);
    out.write_uint32(slot.saved_at_high);
}

// The version is read to move past it and selects nothing. `fault` is not in the file and keeps
// the value the record had.
void read_saved_slot(io::IStream& in, SavedSlot& slot) {
    int32_t version = 0;
    in.read_int32(version);
    in.read_int32(slot.difficulty);
    in.read_int32(slot.day);
    in.read_uint32(slot.saved_at_low);
    in.read_uint32(slot.saved_at_high);
}

void write_saved_slot_list(io::OStream& out, const SavedSlotList& list) {
    out.write_int32(slot_list_version);
    io::write_container(out, list, [](io::OStream& s, const SavedSlot& slot) { write_saved_slot(s, slot); });
}

// The number of records is not compared with `slot_count` here, so users of the list test an index
// against its size.
void read_saved_slot_list(io::IStream& in, SavedSlotList& list) {
    int32_t version = 0;
    in.read_int32(version);
    io::read_vector(in, list, [](io::IStream& s, SavedSlot& slot) { read_saved_slot(s, slot); });
}

SavedGames::SavedGames(std::string folder) : folder_(std::move(folder)) {}

// Defined here because the header only declares Game, and the unique_ptr needs the whole type to
// delete it.
SavedGames::~SavedGames() = default;

// Save numbers are one above slot numbers: 0 gives "autosave.game" and 3 gives "slot_2.game".
std::string SavedGames::save_file(const std::string& mode, int save_number) const {
    const std::string folder = saved_games_dir(folder_) + "/" + mode + "/";
    if (save_number == 0)
        return folder + "autosave.game";
    return folder + "slot_" + std::to_string(save_number - 1) + ".game";
}

std::string SavedGames::slot_index_file(const std::string& mode) const {
    return saved_games_dir(folder_) + "/" + mode + "/slots.dat";
}

bool SavedGames::has_autosave(const std::string& mode) const {
    const std::string path = save_file(mode, 0);
    // Comes before the test, so that the answer reflects what the recovery leaves at the path.
    recover_player_file(path, game_file_reads);
    return file_exists(path);
}

void SavedGames::new_game(const std::string& mode) {
    mode_ = mode;
    // Destroys the old game before the new one is built; the assignment alone would have both
    // alive at once. No file is touched, so an earlier autosave stays until `save`.
    game_.reset();
    game_ = std::make_unique<Game>(mode);
}

bool SavedGames::load_autosave(const std::string& mode) { return load(mode, 0); }

bool SavedGames::load_slot(const std::string& mode, int slot) {
    // A slot out of range ends like a failed load, with no game and no mode.
    if (slot < 0 || slot >= SavedSlotList::slot_count) {
        close();
        return false;
    }
    return load(mode, slot + 1);
}

bool SavedGames::load(const std::string& mode, int save_number) {
    const std::string path = save_file(mode, save_number);
    // The previous game is gone before the file is opened, so a failed load does not bring it
    // back.
    mode_ = mode;
    game_.reset();
    game_ = std::make_unique<Game>();
    recover_player_file(path, game_file_reads);
    // Declared outside the try block, because the code after the handlers still asks it why the
    // reading failed.
    io::IFStream in;
    try {
        in.open(path.c_str(), open_mode::in, io::Stream::default_exceptions);
        read_game(in, *game_);
        in.close();
        // Clears an earlier fault, which would make the next `save_slot` keep this file aside.
        if (SavedSlot* record = slot_record(mode, save_number))
            record->fault = SlotFault::none;
        return true;
    } catch (const NewerSavedGame& e) {
        saves_channel.entry() << "Not loading " << path << ": " << e.what() << std::endl;
        // Closed before the file is given its second name, so that this stream no longer holds it
        // open.
        in.close();
        close();
        // A second name keeps it should a new game's autosave take its place.
        const std::string kept = platform::keep_aside_until_replaced(path);
        tell_player_of_file(path, "autosave_newer",
                            {{L"%kept%", to_wide_string(path_for_player(kept.empty() ? path : kept))}});
        return false;
    } catch (const std::exception& e) {
        saves_channel.entry() << "Could not load " << path << ": " << e.what() << std::endl;
    }
    // Taken before the close. It separates a disk that failed, where the file may be sound, from
    // bytes that do not make a game.
    const bool read_error = in.read_failed();
    in.close();
    close();
    // A missing file is no fault: no notice is shown and the slot's record stays as it was.
    if (!file_exists(path))
        return false;
    SavedSlot* record = slot_record(mode, save_number);
    if (read_error) {
        // No damage: the file stays as it is, and the slot shows that it could not be read.
        tell_player_of_file(path, save_number > 0 ? "slot_unreadable" : "autosave_unreadable");
        if (record)
            record->fault = SlotFault::unreadable;
        return false;
    }
    const std::string kept = move_aside(path);
    tell_player_of_file(path, save_number > 0 ? "slot_damaged" : "autosave_damaged",
                        {{L"%kept%", to_wide_string(path_for_player(kept))}});
    // The emptied record goes to the index at once, so the slot is also free in the next run,
    // while `fault` lasts for this run only. Should the move have failed, `save_slot` still finds
    // a file in an empty slot and keeps it aside first.
    if (record) {
        *record = SavedSlot();
        record->fault = SlotFault::damaged;
        write_slot_index(mode);
    }
    return false;
}

void SavedGames::save() {
    if (!game_)
        return;
    tell_player_if_not_saved(write_game_file(save_file(mode_, 0), *game_));
}

bool SavedGames::save_slot(int slot) {
    if (!game_ || slot < 0)
        return false;
    SavedSlotList& slots = slot_list(mode_);
    // Null when the index holds fewer records than the slot number asks for.
    SavedSlot* known = size_t(slot) < slots.size() ? &slots[size_t(slot)] : nullptr;
    const std::string path = save_file(mode_, slot + 1);
    // Only a game the player saw in the slot, read whole, is saved over; any other file there is
    // kept first.
    if ((!known || saved_slot_is_empty(*known) || known->fault != SlotFault::none) && file_exists(path)) {
        const std::string kept = platform::keep_aside_until_replaced(path);
        // Without a kept copy nothing is written, so the game in the slot is not lost.
        if (kept.empty()) {
            tell_player_if_not_saved(save_failure(path, "the game there could not be kept aside"));
            return false;
        }
        saves_channel.entry() << "Save " << path << " kept as " << kept << " before a game is saved over it"
                              << std::endl;
        tell_player_of_file(path, "slot_kept", {{L"%kept%", to_wide_string(path_for_player(kept))}});
    }
    const SaveResult written = write_game_file(path, *game_);
    if (!written) {
        tell_player_if_not_saved(written);
        return false;
    }
    // The game is on disk by now, but no record can list it, so the call reports false.
    if (!known)
        return false;
    // Changed only once the game file is in place; a failed write leaves the record as it was. A
    // game saved on day 7 is listed as 7 on the farm and as 8 elsewhere.
    SavedSlot& record = *known;
    record.fault = SlotFault::none;
    // The lists name the day the player meets on loading it: the day in play when saved on the
    // field, else the next one (a day counts as begun on entering the field).
    record.day = game_->current_place().on_farm ? game_->day() : game_->day() + 1;
    record.difficulty = game_->difficulty();
    read_saved_at(path, record);
    const SaveResult indexed = write_slot_list_file(slot_index_file(mode_), slots);
    tell_player_if_not_saved(indexed);
    // True means that both the game and the index were written; the game file may be new even when
    // this is false.
    return indexed.ok();
}

bool SavedGames::write_slot_index(const std::string& mode) {
    return write_slot_list_file(slot_index_file(mode), slot_list(mode)).ok();
}

SavedSlotList& SavedGames::slots() { return slot_list(slots_mode); }

// Save number 1 gives record 0. The pointer leads into the cached list and holds as long as that
// list is not resized.
SavedSlot* SavedGames::slot_record(const std::string& mode, int save_number) {
    if (save_number <= 0)
        return nullptr;
    SavedSlotList& slots = slot_list(mode);
    return size_t(save_number - 1) < slots.size() ? &slots[size_t(save_number - 1)] : nullptr;
}

SavedSlotList& SavedGames::slot_list(const std::string& mode) {
    std::shared_ptr<SavedSlotList>& list = slot_lists_[mode];
    if (list)
        return *list;
    // Stored in the map before the file is read, so an absent or broken index leaves a usable list
    // and is not read again by this object.
    list = std::make_shared<SavedSlotList>();
    const std::string path = slot_index_file(mode);
    recover_player_file(path, slot_index_reads);
    if (!file_exists(path))
        return *list;
    try {
        io::IFStream in(path.c_str(), open_mode::in, io::Stream::default_exceptions);
        read_saved_slot_list(in, *list);
    } catch (const std::exception& e) {
        saves_channel.entry() << "Slot index " << path << " read in part: " << e.what() << std::endl;
    }
    return *list;
}

void SavedGames::close() {
    // The slot lists stay cached; only the game and its mode go.
    mode_.clear();
    game_.reset();
}

void SavedGames::discard_autosave() {
    // The path needs `mode_`, so the file is deleted before `close` clears it.
    delete_file(save_file(mode_, 0).c_str());
    close();
}

} // namespace tarvo::verdel
