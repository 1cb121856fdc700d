#pragma once
// What the load and save screens write about a save slot: the difficulty,
// the game day and the local date and time of the save, in the strings'
// "root/save_slot/@text" (a row's label) or "root/save_slot/@sb" (the text
// beside it); the empty-slot text for a slot out of range, not in use, or
// saved at a time that cannot be shown.
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tarvo/vexlo/gui/string_button.h"
#include "verdel/controls/text_spot_prop.h"

namespace tarvo::verdel {

class SavedGames;
struct SavedSlot;

enum class SlotTextForm {
    label,
    text
};

// The local time of a file time (100-nanosecond ticks since 1601); none
// before 1970 or when the time cannot be converted.
std::optional<std::tm> local_file_time(uint32_t low, uint32_t high);
// `saves` may be null (no profile).
std::wstring save_slot_text(SavedGames* saves, int32_t slot, SlotTextForm form);

// A row of a slot list at a skin path: a button of the normal style that
// keeps the skin's size, and beside it the text at the path + "_text".
void add_slot_row(vexlo::Control& parent, const std::string& path, const std::wstring& label,
                  const std::wstring& text, std::function<void()> on_click,
                  std::vector<std::shared_ptr<vexlo::StringButton>>& buttons,
                  std::vector<std::shared_ptr<TextSpotProp>>& texts);

} // namespace tarvo::verdel
