/*
 * Supplies the text a failure shows when no message was composed.
 */
#include "tarvo/io/failure.h"

namespace tarvo::io {

void Failure::default_text(char* buffer) const noexcept { copy_truncated(buffer, text_size, default_message); }

} // namespace tarvo::io
