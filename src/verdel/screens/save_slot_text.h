#pragma once
// What the load and save screens write about a save slot: the difficulty,
// the game day and the local date and time of the save, in the strings'
// "root/save_slot/@text" (a row's label) or "root/save_slot/@sb" (the text
// beside it); the empty-slot text for a slot out of range, not in use, or
// saved at a time that cannot be shown. A slot whose game was found damaged
// or could not be read in this run says so in its label.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace tarvo::verdel {

class SavedGames;

enum class SlotTextForm {
    label,
    text
};

// The local time of a file time (100-nanosecond ticks since 1601); none
// before 1970 or when the time cannot be converted.
std::optional<std::tm> local_file_time(uint32_t low, uint32_t high);
// `saves` may be null (no profile).
std::wstring save_slot_text(SavedGames* saves, int32_t slot, SlotTextForm form);

} // namespace tarvo::verdel
