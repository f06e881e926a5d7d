#pragma once
// The checkpoint of the cross-save records: called at the end of each
// registration pass (a level's set-up, a load), at a level's end and at
// each save, so the units met since the last checkpoint are written in one
// go rather than one write per unit. Start-up points it at the records'
// flush; unset (or null), a checkpoint does nothing.

#include <functional>

namespace qv {

void install_cross_save_checkpoint(std::function<void()> checkpoint);
void cross_save_checkpoint();

}  // namespace qv
