// A code-flavoured script replayed through the real interpreter: it sees
// the replay's own game, and its `action` builds actions but applies none.

#include <gtest/gtest.h>

#include <string>

#include "engine/actions/action_log.h"
#include "events/dialog/dialog.h"
#include "events/mock_event.h"
#include "harness/log_capture.h"
#include "harness/wired_prologue.h"

namespace qv {
namespace {

using CodeScriptReplayTest = test::WiredPrologue;

TEST_F(CodeScriptReplayTest, AReplaySeesItsOwnGameAndItsActionsApplyNothing) {
  ASSERT_NE(code_script_engine(), nullptr);
  ASSERT_NE(g.get_unit("Alden"), nullptr);
  const int turn = g.turncount;
  // Turn count and log length are taken before the replay, so the checks below measure only what
  // the script changed.
  const std::size_t logged = g.action_log().actions.size();

  // The text of `seen` tells which game answered: Alden exists in the running game, as asserted
  // above, so "replay" can only come from a lookup that did not find him.
  EventPrefab prefab("Replay");
  prefab.set_source(
      "#pyev1\n"
      "seen = 'running' if game.get_unit('Alden') else 'replay'\n"
      "action.do(action.IncrementTurn())\n"
      "action.execute(action.IncrementTurn())\n"
      "$speak \"Alden\" seen\n");
  test::LogCapture log;
  MockEvent event("extra_support", prefab);
  ASSERT_NE(dynamic_cast<MockPythonEventProcessor*>(&event.processor()), nullptr);
  // The bound turns a box that never opens into a failed assertion instead of an endless loop.
  for (int i = 0; i < 100 && event.text_boxes.empty(); ++i) {
    frame();
    event.update();
  }
  ASSERT_FALSE(event.text_boxes.empty());
  EXPECT_EQ(event.text_boxes.back()->plain_text(), "replay");
  EXPECT_EQ(g.turncount, turn);
  // Two increments applied here would give 2, so the replay's own game is left unchanged too.
  EXPECT_EQ(event.mock_game().turncount, 0);
  EXPECT_EQ(g.action_log().actions.size(), logged);
  EXPECT_TRUE(log.contains("a replayed event applies no action (action.do"));
  EXPECT_TRUE(log.contains("a replayed event applies no action (action.execute"));
}

}  // namespace
}  // namespace qv
