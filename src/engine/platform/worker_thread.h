#pragma once
// What a worker thread of the engine's own calls before it ends.

namespace qv::engine {

// Frees what the platform library keeps for the calling thread (its error
// text and the like). The library frees that by itself only for threads it
// made, so a std::thread that touched it calls this as its last step.
void end_worker_thread();

}  // namespace qv::engine
