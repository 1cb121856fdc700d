#pragma once
// The saved games of the current profile: the autosave and five numbered
// slots per game mode, with a slot index file "slots.dat", and the one
// loaded game. Every file is written to a temporary file renamed over the old
// one, so a failed write keeps the previous file. A damaged file is moved
// aside as "<name>.bad"; one the disk failed to read stays, and is kept aside
// before a game is saved in its slot, as is a slot file the index does not know.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::verdel {

class Game;

// What loading a slot's game met in this run.
enum class SlotFault {
    none,
    damaged,    // the file was moved aside and the slot is free
    unreadable, // the disk failed to read it: the file stays
};

struct SavedSlot {
    int32_t difficulty = 0;
    int32_t day = 0;
    uint32_t saved_at_low = 0; // last-write time of the slot file; zero for an empty slot
    uint32_t saved_at_high = 0;
    SlotFault fault = SlotFault::none; // never written
};

inline bool saved_slot_is_empty(const SavedSlot& slot) { return slot.saved_at_low == 0 && slot.saved_at_high == 0; }

class SavedSlotList : public std::vector<SavedSlot> {
public:
    static constexpr int slot_count = 5;

    SavedSlotList() : std::vector<SavedSlot>(slot_count) {}
    bool has_used_slot() const {
        for (const SavedSlot& slot : *this)
            if (!saved_slot_is_empty(slot))
                return true;
        return false;
    }
};

void write_saved_slot(io::OStream& out, const SavedSlot& slot);
void read_saved_slot(io::IStream& in, SavedSlot& slot);
void write_saved_slot_list(io::OStream& out, const SavedSlotList& list);
void read_saved_slot_list(io::IStream& in, SavedSlotList& list);
// Whether the file holds a whole saved game, or a whole slot index.
bool game_file_reads(const std::string& path);
bool slot_index_reads(const std::string& path);

class SavedGames {
public:
    // `folder`: the profile's folder.
    explicit SavedGames(std::string folder);
    // Deletes the loaded game without saving it.
    ~SavedGames();
    SavedGames(const SavedGames&) = delete;
    SavedGames& operator=(const SavedGames&) = delete;

    Game* game() const { return game_.get(); }
    bool has_game() const { return game_ != nullptr; }
    bool has_autosave(const std::string& mode) const;
    void new_game(const std::string& mode);
    bool load_autosave(const std::string& mode);
    bool load_slot(const std::string& mode, int slot);
    // Writes the autosave of the loaded game.
    void save();
    bool save_slot(int slot);
    // The slot list of "adventure".
    SavedSlotList& slots();
    void close();
    void discard_autosave();
    const std::string& folder() const { return folder_; }
    const std::string& mode() const { return mode_; }
    // The file of a save number: 0 the mode's autosave, 1 to 5 slots 0 to 4.
    std::string save_file(const std::string& mode, int save_number) const;

private:
    // The file of the mode's slot index "slots.dat".
    std::string slot_index_file(const std::string& mode) const;
    // The mode's slot records, read from its slot index on first use.
    SavedSlotList& slot_list(const std::string& mode);
    // The record of a save number's slot; null for the autosave and past the index's records.
    SavedSlot* slot_record(const std::string& mode, int save_number);
    bool write_slot_index(const std::string& mode);
    // Replaces the loaded game by the one read from the save number's file.
    bool load(const std::string& mode, int save_number);

    std::string folder_;
    std::unique_ptr<Game> game_;
    std::string mode_;
    std::map<std::string, std::shared_ptr<SavedSlotList>> slot_lists_;
};

} // namespace tarvo::verdel
