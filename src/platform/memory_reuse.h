#pragma once
// How the process's heap treats memory it is given back.

namespace platform {

// Freed blocks stay with the process for the next allocations, large ones included, instead of
// going back to the system: a picture freed between two screens then leaves its pages for the
// next one, where fresh pages would each cost a fault. Called once, first thing in the program.
void keep_freed_memory_for_reuse();

} // namespace platform
