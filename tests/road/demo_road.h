#pragma once
// The roads through the bundled demo that tests replay, each recorded by
// qv_record_road into a file beside this one; regenerate them after a
// change to the demo with
//   build/tests/qv_record_road prologue tests/road/demo_road.rec
//   build/tests/qv_record_road chapter_one tests/road/chapter_one_road.rec
//
// The Prologue's road: from the title through a new game (Normal, Casual,
// the first slot) into the Prologue, its village, armory and talk, to the
// raiders' reinforcements of turn 3. The Prologue cannot be won by a
// player: no weapon of Alden's or Brisa's hurts the knight that guards the
// keep's only gate, nor Vesk enough to outlast his elixirs.
//
// Chapter 1's road starts where the won Prologue leaves the player: a new
// game whose Prologue is won by Vesk's fall (made to happen by the
// recorder, not by buttons) saved in the second slot as an overworld save;
// those saves go beside the recording. From the title the road loads that
// slot, watches the road to the hills revealed, walks the party to Hill
// Pass, chooses the bridge and names the squad in Chapter 1's opening,
// hears the camp talk in the base and continues to the preparation menu.

#include <string>
#include <utility>
#include <vector>

namespace qv::road {

class ScriptedPlayer;

// The settings the roads are played with.
std::vector<std::pair<std::string, std::string>> demo_road_settings();

void plan_prologue_road(ScriptedPlayer& player);
// The Prologue won by Vesk's fall and saved in the second slot, up to the
// overworld: the saves Chapter 1's road starts with.
void plan_prologue_won(ScriptedPlayer& player);
void plan_chapter_one_road(ScriptedPlayer& player);

}  // namespace qv::road
