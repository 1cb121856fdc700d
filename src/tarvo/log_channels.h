#pragma once
// The named channels of the core library (built at start-up, see static_objects.cpp).
#include "tarvo/logger.h"

namespace tarvo {

// Reports of throws.
extern Logger exception_channel;
// Files, file buffers and object streams: "tarvo.io" at info, warning and error.
extern Logger io_info_channel;
extern Logger io_warning_channel;
extern Logger io_error_channel;
// Two channels over buffers without a file: they write nothing. The object streams use the second.
extern Logger null_channel;
extern Logger stream_null_channel;
// The assertion dialog writes on the error one.
extern Logger assertion_error_channel;
extern Logger assertion_info_channel;
// The GUI layer's screen stack.
extern Logger screen_channel;

} // namespace tarvo
