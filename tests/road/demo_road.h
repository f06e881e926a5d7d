#pragma once
// The road through the bundled demo that tests replay, recorded by
// qv_record_road into demo_road.rec beside this file; regenerate it after a
// change to the demo with
//   build/tests/qv_record_road tests/road/demo_road.rec
//
// One continuous play from the title: a new game (Normal, Casual, the
// first slot) into the Prologue, its village, armory (where Alden buys the
// Runeblade) and talk; the fight past the reinforcements of turn 3, the
// keep's gate guard and its chest to Vesk's fall, the victory card and the
// achievement; the save screen (the second slot); the overworld, where the
// road to the hills is revealed and the party walks to Hill Pass; Chapter
// 1's opening (the bridge, the squad's name), the camp talk in its base,
// a purchase at its market, and the preparation menu; the fight of Chapter
// 1, where the squad holds through the first enemy phase, the river floods
// the bridge on turn 2 (rain, the flooded tile, the objective "Hold the
// bridge"), and the turnwheel takes back Alden's first move of that turn.

#include <string>
#include <utility>
#include <vector>

namespace qv::road {

class ScriptedPlayer;

// The settings the road is played with.
std::vector<std::pair<std::string, std::string>> demo_road_settings();

void plan_demo_road(ScriptedPlayer& player);

}  // namespace qv::road
