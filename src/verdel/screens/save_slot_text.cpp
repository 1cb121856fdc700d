/*
 * Picks the text for a save slot by narrowing down: the index must be in range, the record in use
 * and its time convertible, and whatever drops out on the way ends at the empty-slot text. A fault
 * is the exception, as it returns its own text early, but only for a label. The two halves of the
 * saved time go through local_file_time, and the resulting fields fill the placeholders of the
 * skin text.
 */
#include "verdel/screens/save_slot_text.h"

#include "tarvo/code_page.h"
#include "vexlo/resources/skin.h"
#include "verdel/model/difficulty_table.h"
#include "verdel/model/saved_games.h"
#include "verdel/screens/skin_text.h"

namespace tarvo::verdel {

namespace {

constexpr uint64_t ticks_per_second = 10'000'000;
// Seconds from 1 January 1601 to 1 January 1970.
constexpr uint64_t seconds_before_1970 = 11'644'473'600;

// 7 becomes "07" and 12 stays "12".
std::wstring two_digits(int value) { return (value < 10 ? L"0" : L"") + std::to_wstring(value); }

std::wstring year_two_digits(int year) { return two_digits(year % 100); }

} // namespace

std::optional<std::tm> local_file_time(uint32_t low, uint32_t high) {
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined. The division drops fractions of a second.
    const uint64_t seconds = ((uint64_t(high) << 32) | low) / ticks_per_second;
    // Tested before the subtraction, which is unsigned and would wrap round to a huge value.
    if (seconds < seconds_before_1970)
        return std::nullopt;
    const std::time_t unix_seconds = std::time_t(seconds - seconds_before_1970);
    std::tm local{};
    if (!localtime_r(&unix_seconds, &local))
        return std::nullopt;
    return local;
}

std::wstring save_slot_text(SavedGames* saves, int32_t slot, SlotTextForm form) {
    if (saves && slot >= 0 && slot < SavedSlotList::slot_count && size_t(slot) < saves->slots().size()) {
        const SavedSlot& record = saves->slots()[size_t(slot)];
        // Comes before the empty test, so a faulty slot's label names the fault even if its record
        // counts as empty.
        if (form == SlotTextForm::label && record.fault != SlotFault::none)
            return skin_text(record.fault == SlotFault::damaged ? "root/save_slot/@damaged_text"
                                                                : "root/save_slot/@unreadable_text");
        if (!saved_slot_is_empty(record)) {
            if (const std::optional<std::tm> saved = local_file_time(record.saved_at_low, record.saved_at_high)) {
                // std::tm counts months from 0 and years from 1900: tm_mon 0 and tm_year 109 give
                // "01" and "09". A recorded day 0 is shown as day 1.
                const vexlo::TextParams params{
                    {L"%difficult%", skin_text("root/button/difficult/@" + difficult_name(record.difficulty))},
                    {L"%game_day%", std::to_wstring(record.day == 0 ? 1 : record.day)},
                    {L"%save_day%", two_digits(saved->tm_mday)},
                    {L"%save_month%", two_digits(saved->tm_mon + 1)},
                    {L"%save_year%", year_two_digits(saved->tm_year + 1900)},
                    {L"%save_hour%", two_digits(saved->tm_hour)},
                    {L"%save_min%", two_digits(saved->tm_min)}};
                return skin_text_with(form == SlotTextForm::label ? "root/save_slot/@text" : "root/save_slot/@sb",
                                      params);
            }
        }
    }
    return skin_text("root/save_slot/@empty_text");
}

} // namespace tarvo::verdel
