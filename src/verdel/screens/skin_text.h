#pragma once
// The text of a key of the skin's strings; the key itself when it has none
// or no skin is loaded.
#include <string>

#include "tarvo/code_page.h"
#include "vexlo/resources/skin.h"

namespace tarvo::verdel {

inline std::wstring skin_text(const std::string& key) {
    const vexlo::Skin* skin = vexlo::skin();
    return skin ? skin->text(key) : to_wide_string(key);
}

// The same with the placeholders filled in.
inline std::wstring skin_text_with(const std::string& key, const vexlo::TextParams& params) {
    const vexlo::Skin* skin = vexlo::skin();
    return skin ? skin->text_with(key, params) : vexlo::replace_placeholders(to_wide_string(key), params);
}

} // namespace tarvo::verdel
