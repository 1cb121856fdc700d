#pragma once
// The framework's two own cursors, 32 x 32 monochrome: the hand over clickable things and the
// closed hand while dragging.
#include <memory>

namespace platform {
class Cursor;
} // namespace platform

namespace Kavo {

std::unique_ptr<platform::Cursor> MakeHandCursor();
std::unique_ptr<platform::Cursor> MakeDraggingCursor();

} // namespace Kavo
