#pragma once
// The road through the bundled demo that tests replay: from the title
// through a new game into the Prologue, its village, armory and talk, to
// the raiders' reinforcements of turn 3. demo_road.rec beside this file is
// its recording; regenerate it after a change to the demo with
//   build/tests/qv_record_road tests/road/demo_road.rec

#include <string>
#include <utility>
#include <vector>

namespace qv::road {

class ScriptedPlayer;

// The settings the road is played with.
std::vector<std::pair<std::string, std::string>> demo_road_settings();

// Queues the road's steps on the player.
void plan_demo_road(ScriptedPlayer& player);

}  // namespace qv::road
