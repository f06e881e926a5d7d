#pragma once
// The jobs a level's loading screen runs before play, one a frame, so that
// nothing read or made on first use stalls a frame of play: the sheets of
// the map animations (hit sparks, the level-up logo, warps) and the
// helpers of code-flavoured event scripts.

#include <functional>
#include <vector>

namespace qv {

std::vector<std::function<void()>> level_warm_up_jobs();

}  // namespace qv
