#pragma once
// Called after a large passing structure (a project's parse tree) is gone.
// The heap's free top goes back to the system by itself once 32 MiB lie
// free (tune_heap); the pages freed inside the heap stay with the process.

namespace qv {

void trim_heap();

// Fixes the C library's heap thresholds for the rest of the run: blocks of
// up to 8 MiB come from the heap, and the heap gives memory back on its own
// only when 32 MiB lie free at its top (trim_heap still gives all of it
// back). By default glibc gives back its top whenever 128 KiB are free and
// moves its mapping threshold with the sizes freed, so growing and
// dropping a large container (a dict of thousands of entries, a database's
// records) maps, faults in and gives back the same pages again and again.
void tune_heap();

}  // namespace qv
