// Plain stand-in bodies until saved games and save slots are built.
#include "verdel/model/saved_games.h"

#include "verdel/model/game.h"

namespace tarvo::verdel {

void write_saved_slot(io::OStream&, const SavedSlot&) {}
void read_saved_slot(io::IStream&, SavedSlot&) {}
void write_saved_slot_list(io::OStream&, const SavedSlotList&) {}
void read_saved_slot_list(io::IStream&, SavedSlotList&) {}

SavedGames::SavedGames(std::string folder) : folder_(std::move(folder)) {}
SavedGames::~SavedGames() = default;
// With no autosave reported here and false from both loads below, a caller must be ready to start
// without a saved game.
bool SavedGames::has_autosave(const std::string&) const { return false; }
void SavedGames::new_game(const std::string&) {}
bool SavedGames::load_autosave(const std::string&) { return false; }
bool SavedGames::load_slot(const std::string&, int) { return false; }
void SavedGames::save() {}
bool SavedGames::save_slot(int) { return false; }
// Returns the same list on later calls, so changes made through the reference are kept for the
// life of this object.
SavedSlotList& SavedGames::slots() {
    // The index operator adds a null pointer the first time the key is used; the test below then
    // fills it, so the dereference at the end is valid.
    auto& list = slot_lists_["adventure"];
    if (!list)
        list = std::make_shared<SavedSlotList>();
    return *list;
}
// Lets go of the game held here; calling it again with none held does nothing.
void SavedGames::close() { game_.reset(); }
void SavedGames::discard_autosave() {}

} // namespace tarvo::verdel
