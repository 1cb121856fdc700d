#pragma once
// The unknown quest keywords the player has been told of: each caption and keyword once per run.
#include <string>

namespace tarvo::verdel {

// True the first time the pair is noted in the run.
bool first_notice_of_unknown_keyword(const std::string& caption, const std::string& keyword);
// Lets every keyword be told again (a test's own run).
void forget_unknown_keyword_notices();

} // namespace tarvo::verdel
