/*
 * Writes a number as decimal text with separated thousands.
 */
#include "verdel/model/format_thousands.h"

namespace tarvo::verdel {

std::wstring format_thousands(int32_t value, const std::wstring& separator) {
    std::wstring text = std::to_wstring(value);
    if (separator.empty())
        return text;
    const int digits = value > 0 ? static_cast<int>(text.size()) : 1;
    const int groups = (digits - 1) / 3;
    // 1234567 has two groups: inserting at 4, then at 1, leaves the digits further left unmoved.
    for (int i = 1; i <= groups; ++i)
        text.insert(text.begin() + (digits - 3 * i), separator[0]);
    return text;
}

} // namespace tarvo::verdel
