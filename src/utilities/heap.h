#pragma once
// Hands the heap's free memory back to the system, after a large passing
// structure (a project's parse tree) is gone; the allocator would otherwise
// keep the peak for the rest of the run. Does nothing where the C library
// cannot.

namespace qv {

void trim_heap();

}  // namespace qv
