/*
 * Remembers caption and keyword pairs in one set shared by all callers; whether an insertion
 * succeeds tells if a pair is new.
 */
#include "verdel/progress/unknown_quest_keywords.h"

#include <set>
#include <utility>

namespace tarvo::verdel {

namespace {
std::set<std::pair<std::string, std::string>> noticed;
}

bool first_notice_of_unknown_keyword(const std::string& caption, const std::string& keyword) {
    return noticed.emplace(caption, keyword).second;
}

void forget_unknown_keyword_notices() { noticed.clear(); }

} // namespace tarvo::verdel
