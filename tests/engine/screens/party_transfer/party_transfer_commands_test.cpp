// party_transfer over the demo's Prologue, through the game's stack: the
// record the command hands the transfer screen, the fixed units it
// refuses, and the screen itself: moving units, fixed units, the limits
// START checks, the wrap of an emptied table, and the confirmation that
// alone writes the parties.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/objects/unit_object.h"
#include "engine/screens/party_transfer/party_transfer.h"
#include "engine/screens/party_transfer/party_transfer_state.h"
#include "engine/screens/input/input_screen_fixture.h"
#include "harness/golden_image.h"
#include "harness/log_capture.h"
#include "harness/text_recorder.h"

namespace qv::test {
namespace {

using Names = std::vector<std::string>;

// Covers the command and its screen in two ways. Some tests build an event with make and update it
// by hand, to look at the PartyTransfer record left in the game's memory objects; the others open
// the screen through a running event and press keys. In the screen a SELECT only rearranges its
// two tables, and the units' parties change once "Yes" is chosen on the confirmation. After that
// the event goes on with its next command.
class PartyTransferTest : public InputScreenTest {
 protected:
  // To be called only while the transfer screen is on top. With the confirmation over it the cast
  // gives null and the expectation fails.
  PartyTransferState& screen() {
    auto* state = dynamic_cast<PartyTransferState*>(g.state().current_state());
    EXPECT_TRUE(state);
    return *state;
  }
  // A button, then the frames in which the stack takes its change.
  void answer(const std::string& button) {
    // Used for keys that open or close a state: the change is queued by the press and takes effect
    // in the frames after it.
    press(button);
    frames(2);
  }
  static Names nids(const UnitList& units) {
    Names out;
    for (const auto& unit : units) out.push_back(unit->nid);
    return out;
  }
  // A unit without a party gives the empty string.
  std::string party_of(const std::string& nid) { return g.get_unit(nid)->party.value_or(""); }
  int played(const std::string& sound) const {
    // The parameter hides the member of the same name, hence this->sound for the recorder.
    return static_cast<int>(std::ranges::count(this->sound->played, sound));
  }
};

TEST_F(PartyTransferTest, TheCommandHandsTheScreenItsRecordAndWaits) {
  struct Case {
    std::string line;
    Names fixed;
    std::string top_name, bottom_name;
    int top_limit, bottom_limit;
  };
  // The first line leaves out all optional arguments: the names are then empty, the limits 0 and
  // the fixed list empty.
  const Case cases[] = {
      {"party_transfer;Eastern Guard;Vanguard", {}, "", "", 0, 0},
      {"party_transfer;Eastern Guard;Vanguard;['Alden', 'Brisa'];Guard;Van;3;2", {"Alden", "Brisa"}, "Guard", "Van",
       3, 2},
  };
  // The test's evaluator looks expressions up by their text, so the key has to match the command's
  // argument character for character.
  conditions_table->values["['Alden', 'Brisa']"] = Value::list({Value("Alden"), Value("Brisa")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Drops the record of the case before, so that the one found below was stored by this event.
    g.memory_objects().clear();
    auto event = make(c.line);
    event->update();
    EXPECT_EQ(event->state, EventRunState::paused);
    EXPECT_EQ(g.state().temp_state().back(), "party_transfer");
    const auto record = g.memory_objects().get<PartyTransfer>(PartyTransfer::memory_key);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->top_party, "Eastern Guard");
    EXPECT_EQ(record->bottom_party, "Vanguard");
    EXPECT_EQ(record->fixed_units, c.fixed);
    EXPECT_EQ(record->top_name, c.top_name);
    EXPECT_EQ(record->bottom_name, c.bottom_name);
    EXPECT_EQ(record->top_limit, c.top_limit);
    EXPECT_EQ(record->bottom_limit, c.bottom_limit);
    EXPECT_TRUE(g.parties.contains("Vanguard")) << "a missing party is made";
  }
}

TEST_F(PartyTransferTest, FixedUnitsThatFailOrAreNotUnitsStoreNothing) {
  struct Case {
    std::string fixed;
    std::string logged;
  };
  const Case cases[] = {
      {"no_such_name", "Could not evalute {no_such_name}"},
      {"[1, 2]", "party_transfer: could not evaluate to NID list"},
  };
  // This one evaluates without an error but holds numbers, so it is refused for its content; the
  // other case already fails in the evaluation.
  conditions_table->values["[1, 2]"] = Value::list({Value(1), Value(2)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixed);
    g.memory_objects().clear();
    LogCapture log;
    auto event = make("party_transfer;Eastern Guard;Vanguard;" + c.fixed);
    event->update();
    EXPECT_TRUE(log.contains(c.logged));
    EXPECT_FALSE(g.memory_objects().get<PartyTransfer>(PartyTransfer::memory_key));
    // Pausing would leave the event waiting for a screen that was not opened.
    EXPECT_NE(event->state, EventRunState::paused);
  }
}

TEST_F(PartyTransferTest, SelectMovesAUnitAndOnlyYesWritesTheParties) {
  // The second command is a marker: it shows up in ran only once the event has resumed after the
  // transfer.
  open("party_transfer;Eastern Guard;Vanguard;;Guard;Van\nlevel_var;after;1", "party_transfer");
  EXPECT_EQ(nids(screen().top_units()), (Names{"Alden", "Brisa"}));
  EXPECT_TRUE(screen().bottom_units().empty());
  press("SELECT");
  EXPECT_EQ(played("Select 1"), 1);
  EXPECT_EQ(nids(screen().top_units()), Names{"Brisa"});
  EXPECT_EQ(nids(screen().bottom_units()), Names{"Alden"});
  EXPECT_EQ(party_of("Alden"), "Eastern Guard") << "nothing is written before the confirmation";

  // BACK only plays a sound; START asks; "No" keeps the arrangement.
  answer("BACK");
  EXPECT_EQ(g.state().current(), "party_transfer");
  answer("START");
  ASSERT_EQ(g.state().current(), "party_transfer_confirm");
  // The question opens on "Yes", so one DOWN reaches "No".
  press("DOWN");
  answer("SELECT");
  ASSERT_EQ(g.state().current(), "party_transfer");
  EXPECT_EQ(nids(screen().bottom_units()), Names{"Alden"});
  EXPECT_EQ(party_of("Alden"), "Eastern Guard");
  // BACK on the question returns as well.
  answer("START");
  answer("BACK");
  ASSERT_EQ(g.state().current(), "party_transfer");

  answer("START");
  press("SELECT");
  // Time for both screens to close and for the event to run its last command and end.
  frames(40);
  EXPECT_EQ(party_of("Alden"), "Vanguard");
  EXPECT_EQ(party_of("Brisa"), "Eastern Guard");
  EXPECT_EQ(ran, Names{"after"});
  EXPECT_EQ(g.state().current(), "free");
}

TEST_F(PartyTransferTest, AUnitTheSkillsRefuseIsNotListedAndKeepsItsParty) {
  g.get_unit("Brisa")->team = "other";  // not the player's: not selectable
  open("party_transfer;Eastern Guard;Vanguard", "party_transfer");
  EXPECT_EQ(nids(screen().top_units()), Names{"Alden"});
  // Alden is the only unit listed, so this moves him and the transfer then has something to write.
  press("SELECT");
  answer("START");
  press("SELECT");  // "Yes"
  frames(40);
  EXPECT_EQ(party_of("Alden"), "Vanguard");
  EXPECT_EQ(party_of("Brisa"), "Eastern Guard");
}

// Alden and Brisa both start in the top table. A limit of 0 means no limit, and no count is drawn
// for that side. "0;1" with two moved puts 2 units over a bottom limit of 1, so START is refused;
// "1;2" ends at 0/1 and 2/2, which is allowed.
TEST_F(PartyTransferTest, StartHoldsToTheLimitsAndTheCountsShowWhichIsOver) {
  struct Case {
    std::string limits;  // top;bottom
    int moved;           // units SELECT sends down first
    bool accepted;
    Names counts;  // the drawn counts with their fonts, top first
  };
  const Case cases[] = {
      {"0;0", 0, true, {}},
      {"2;0", 0, true, {"2/2 text-blue"}},  // exactly at the limit
      {"1;0", 0, false, {"2/1 text-red"}},  // one over
      {"0;1", 2, false, {"2/1 text-red"}},
      {"1;2", 2, true, {"0/1 text-blue", "2/2 text-blue"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limits + " moved " + std::to_string(c.moved));
    open("party_transfer;Eastern Guard;Vanguard;;Guard;Van;" + c.limits, "party_transfer");
    // The cursor stays in the top table while units remain there, so two presses send down both.
    for (int i = 0; i < c.moved; ++i) press("SELECT");
    // Leaves out the sounds of the moves, so that the Error count belongs to START alone.
    sound->played.clear();
    answer("START");
    EXPECT_EQ(g.state().current() == "party_transfer_confirm", c.accepted);
    EXPECT_EQ(played("Error"), c.accepted ? 0 : 1);
    // Answers the question without "Yes", so no party is written and the next case starts again
    // from two units on top.
    if (c.accepted) answer("BACK");
    ASSERT_EQ(g.state().current(), "party_transfer");
    TextRecorder texts;
    press();
    Names counts;
    for (const TextDraw& draw : texts.draws) {
      // The counts stand at x 100 on each name's line.
      if (draw.topleft.x != 100 || draw.texts.size() != 2 || !draw.texts[1].starts_with("/")) continue;
      // Joins count, limit and the count's font, as in "2/1 text-red".
      const std::string count = draw.texts[0] + draw.texts[1] + " " + draw.fonts[0];
      // A count can be drawn more than once while the recorder listens; it is kept the first time
      // only, in drawing order.
      if (std::ranges::find(counts, count) == counts.end()) counts.push_back(count);
    }
    EXPECT_EQ(counts, c.counts);
    // Back to the event, which then ends.
    g.state().back();
    frames(5);
  }
}

TEST_F(PartyTransferTest, AFixedUnitCanBeInspectedButNotMovedAndTheCursorStillRestsOnIt) {
  conditions_table->values["['Alden']"] = Value::list({Value("Alden")});
  open("party_transfer;Eastern Guard;Vanguard;['Alden']", "party_transfer");
  // A reference to the table itself, so the index read after each key is the current one.
  const PartyTransferTable& top = *screen().top_table();
  EXPECT_TRUE(top.option(0).ignore) << "drawn grey";
  press("SELECT");
  EXPECT_EQ(played("Select 4"), 1);
  EXPECT_EQ(nids(screen().top_units()), (Names{"Alden", "Brisa"}));
  press("RIGHT");
  EXPECT_EQ(top.get_current_index(), 1);
  press("LEFT");
  EXPECT_EQ(top.get_current_index(), 0) << "a disabled cell is never skipped";
  press("INFO");
  // The refused SELECT played "Select 4", so this single "Select 1" comes from INFO.
  EXPECT_EQ(played("Select 1"), 1);
  // The unit's info screen is not opened directly: its name and the unit are left in the game's
  // memory for the transition to pick up.
  EXPECT_EQ(g.memory().get(Value("next_state")).str(), "info_menu");
  EXPECT_EQ(g.memory().get(Value("current_unit")), g.get_unit("Alden")->memo_key());
}

TEST_F(PartyTransferTest, DownFromTheTopTableWrapsWithinItOnceTheBottomTableIsEmpty) {
  open("party_transfer;Eastern Guard;Vanguard", "party_transfer");
  // After this the top table holds Brisa and the bottom one Alden.
  press("SELECT");  // Alden goes down
  press("DOWN");
  EXPECT_EQ(screen().active_table(), screen().bottom_table()) << "the bottom table takes the cursor";
  press("SELECT");  // and comes back
  EXPECT_TRUE(screen().bottom_units().empty());
  // The emptied table keeps a placeholder cell, so its option count cannot tell whether it has
  // units; bottom_units can.
  EXPECT_EQ(screen().bottom_table()->num_options(), 1) << "one empty cell";
  press("UP");
  ASSERT_EQ(screen().active_table(), screen().top_table());
  // Brisa and Alden share the top row and the table below has no unit, so DOWN stays in the top
  // table.
  press("DOWN");
  EXPECT_EQ(screen().active_table(), screen().top_table()) << "wrapped within the top table";
  // A unit that comes back is added at the end, so Alden now follows Brisa.
  EXPECT_EQ(nids(screen().top_units()), (Names{"Brisa", "Alden"}));
}

TEST_F(PartyTransferTest, GoldenTablesWithAFixedUnitALimitOverAndTheConfirmation) {
  conditions_table->values["['Brisa']"] = Value::list({Value("Brisa")});
  // Two units over a limit of one: the count is red, Brisa grey.
  open("party_transfer;Eastern Guard;Vanguard;['Brisa'];Eastern Guard;Vanguard;1;2", "party_transfer");
  frames(2);
  EXPECT_GOLDEN(surface, "party_transfer_tables");
  press("SELECT");  // Alden goes down to the Vanguard
  // The move brings the top table to 1 of 1 and the bottom one to 1 of 2, so START is accepted.
  answer("START");
  ASSERT_EQ(g.state().current(), "party_transfer_confirm");
  frames(2);
  EXPECT_GOLDEN(surface, "party_transfer_confirm");
}

}  // namespace
}  // namespace qv::test
