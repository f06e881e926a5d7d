// The portrait commands on a running event: where a face stands and which
// way it looks, how long each motion holds the event, the macros that move
// several faces with one hold, and skipping, which makes everything
// immediate.

#include <gtest/gtest.h>

#include "events/commands/scene_command_fixture.h"

namespace qv {
namespace {

using PortraitCommandsTest = test::SceneCommandFixture;

TEST_F(PortraitCommandsTest, PlacesGiveTheSpotAndTheFacing) {
  struct Case {
    const char* line;
    Point position;
    bool mirror;  // drawn facing right
  };
  // Left stands at x 0 and looks right, Right stands at x 144 and looks left, and the mirror flag
  // turns that facing round. A place can also name its height: MidLeft,Top gives x 24 and y 0,
  // where the others stand at y 80.
  const Case cases[] = {
      {"add_portrait;Alden;Left", {0, 80}, true},
      {"add_portrait;Alden;Right", {144, 80}, false},
      {"add_portrait;Alden;Right;mirror", {144, 80}, true},
      {"add_portrait;Alden;MidLeft,Top", {24, 0}, true},
  };
  for (const Case& c : cases) {
    // A new event for each case, because a face that is already shown would not be added again.
    auto event = make("");
    run(*event, c.line);
    ASSERT_TRUE(event->portraits.contains("Alden")) << c.line;
    EXPECT_EQ(event->portraits.at("Alden")->position(), c.position) << c.line;
    EXPECT_EQ(event->portraits.at("Alden")->mirror(), c.mirror) << c.line;
    EXPECT_EQ(held_for(*event), 233 + 33) << c.line;
  }
}

TEST_F(PortraitCommandsTest, HoldsFollowTheMotion) {
  struct Case {
    const char* setup;
    const char* line;
    std::int64_t hold;  // -1: none
  };
  // SpeedMult divides the motion but not the 33 added to it: 233 / 2.0 is cut to 116, and the hold
  // is 149. The setups use immediate, so a hold that is found belongs to the line under test. With
  // no_block the motion goes on without holding the event.
  const Case cases[] = {
      {"", "add_portrait;Alden;Left;SpeedMult=2.0", 116 + 33},
      {"", "add_portrait;Alden;Left;no_block", -1},
      {"add_portrait;Alden;Left;immediate", "move_portrait;Alden;Right", 566 + 66},
      {"add_portrait;Alden;Left;immediate", "bop_portrait;Alden;3;100", 700},
      {"add_portrait;Alden;Left;immediate", "bop_portrait;Alden", 665},
      {"add_portrait;Alden;Left;immediate", "remove_portrait;Alden", 233 + 33},
      {"add_portrait;Alden;Left;immediate", "mirror_portrait;Alden", 233 + 33},
      {"add_portrait;Alden;Left;immediate", "mirror_portrait;Alden;no_block", -1},
      // Faces that are not shown: nothing, and no hold.
      {"", "move_portrait;Brisa;Right", -1},
      {"", "remove_portrait;Brisa", -1},
  };
  for (const Case& c : cases) {
    auto event = make("");
    if (*c.setup) run(*event, c.setup);
    run(*event, c.line);
    EXPECT_EQ(held_for(*event), c.hold) << c.line;
  }
  // Here both lines are the event's own script, run by one update(), and the portrait is then
  // stepped by hand to see the walk itself.
  auto walker = make("add_portrait;Alden;Left;immediate\nmove_portrait;Alden;Right");
  walker->update();
  EXPECT_EQ(walker->portraits.at("Alden")->travel_time(), 566);
  int steps = 0;
  // The bound of 100 ends the loop if the face never arrives, so that the step count fails instead
  // of the test hanging.
  while (walker->portraits.at("Alden")->position().x != 144 && steps < 100) {
    walker->portraits.at("Alden")->update();
    ++steps;
  }
  // The walk covers x 0 to 144 in 34 steps; 566 of travel time over 34 steps is a little under
  // 16.7 a step.
  EXPECT_EQ(steps, 34);
  EXPECT_EQ(walker->portraits.at("Alden")->position(), (Point{144, 80}));
}

TEST_F(PortraitCommandsTest, AFaceAlreadyShownIsNotAddedTwiceUnlessItIsLeaving) {
  test::LogCapture log;
  auto event = make("");
  run(*event, "add_portrait;Alden;Left;immediate");
  // Kept to tell the same portrait from a new one under the same name: the comparisons below are
  // of identity, not of place or looks.
  auto first = event->portraits.at("Alden");
  run(*event, "add_portrait;Alden;Right");
  EXPECT_EQ(event->portraits.at("Alden"), first);
  // The second add is dropped whole, so it leaves no hold behind either.
  EXPECT_EQ(held_for(*event), -1);
  // Without a hold the face has only begun to leave when the next line runs, and a leaving face
  // does not count as shown: the add puts a new portrait in its place.
  run(*event, "remove_portrait;Alden;no_block");
  run(*event, "add_portrait;Alden;Right");
  EXPECT_NE(event->portraits.at("Alden"), first);
  run(*event, "add_portrait;Nobody;Left");
  EXPECT_TRUE(log.contains("add_portrait: Couldn't find portrait Nobody"));
}

TEST_F(PortraitCommandsTest, MacrosMoveFacesTogetherAndHoldOnce) {
  auto event = make("");
  run(*event, "multi_add_portrait;Alden;Left;Brisa;Right");
  EXPECT_EQ(event->portraits.size(), 2u);
  // 266 is one motion, 233 + 33. Two holds in a row would have come to 532.
  EXPECT_EQ(held_for(*event), 266) << "one hold, for the second";

  run(*event, "add_portrait;Corvin;MidRight;immediate");
  // The queued removals: newest first, only the oldest one holds.
  event->state = EventRunState::processing;
  event->queue_command("remove_all_portraits");
  // The command is copied before the queue is cleared, as clearing destroys the queued one. After
  // that the queue holds just what the macro itself puts there.
  const EventCommand macro = event->command_queue.back();
  event->command_queue.clear();
  // The macro goes straight through the catalog instead of update(), which leaves its removals
  // queued where they can be looked at before they run.
  get_catalog().run(*event, macro);
  std::vector<std::string> order;
  std::vector<bool> blocks;
  for (const EventCommand& queued : event->command_queue) {
    ASSERT_EQ(queued.nid(), "remove_portrait");
    order.push_back(queued.parameters.find("Portrait")->text());
    blocks.push_back(!queued.chosen_flags.contains("no_block"));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Corvin", "Brisa", "Alden"}));
  // The removal that holds is the last in the list. A hold on an earlier one would stop the event
  // before the rest had begun, and the faces would leave one after another.
  EXPECT_EQ(blocks, (std::vector<bool>{false, false, true}));
  event->update();
  EXPECT_EQ(held_for(*event), 266);
  // The faces are still in the map at this point, marked as leaving: a fading portrait is not
  // erased when its removal starts.
  for (const auto& [name, portrait] : event->portraits) EXPECT_TRUE(portrait->removing()) << name;

  auto pair = make("add_portrait;Alden;Left;immediate\nadd_portrait;Brisa;Right;immediate");
  pair->update();
  run(*pair, "multi_remove_portrait;Alden;Brisa");
  EXPECT_TRUE(pair->portraits.at("Alden")->removing());
  EXPECT_TRUE(pair->portraits.at("Brisa")->removing());
  EXPECT_EQ(held_for(*pair), 266);
}

TEST_F(PortraitCommandsTest, MirrorWithFadeFadesTheTurnedFaceIn) {
  auto event = make("add_portrait;Alden;Right;immediate;ExpressionList=Smile");
  event->update();
  run(*event, "mirror_portrait;Alden;fade");
  // Looked up after the command, so this is the face as it stands now. Right looks left by
  // default, so mirror() being true shows the turn.
  const auto& turned = event->portraits.at("Alden");
  EXPECT_TRUE(turned->mirror());
  EXPECT_TRUE(turned->transition()) << "it fades in";
  EXPECT_FALSE(turned->removing());
  EXPECT_EQ(turned->position(), (Point{144, 80}));
  EXPECT_EQ(held_for(*event), 266);
}

TEST_F(PortraitCommandsTest, SkippingMakesEverythingImmediateAndDropsBops) {
  // The level_var at the end is a marker: it can be reached in a single update() only if none of
  // the lines before it held the event.
  auto event = make(
      "add_portrait;Alden;Left\nmulti_add_portrait;Brisa;Right;Corvin;MidRight\nmove_portrait;Alden;MidLeft\n"
      "bop_portrait;Brisa\nremove_portrait;Corvin\nlevel_var;after;1");
  event->skip(true);
  event->update();
  EXPECT_EQ(ran, (std::vector<std::string>{"after"}));
  // Three faces were added and one was removed. Corvin is gone from the map at once, where a
  // removal with a fade would still be listed.
  EXPECT_EQ(event->portraits.size(), 2u);
  EXPECT_EQ(event->portraits.at("Alden")->position(), (Point{24, 80}));
  EXPECT_FALSE(event->portraits.at("Alden")->transition());
  EXPECT_FALSE(event->portraits.at("Brisa")->bop_state());
}

}  // namespace
}  // namespace qv
