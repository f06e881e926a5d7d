// The demo's support conversation for Alden and Brisa's C rank: a global
// event of the support trigger that shows both faces and their talk.

#include <gtest/gtest.h>

#include <memory>

#include "data/database/database.h"
#include "events/commands/unit_command_fixture.h"
#include "events/dialog/dialog.h"

namespace qv {
namespace {

using DemoSupportEventTest = test::UnitCommandTest;

TEST_F(DemoSupportEventTest, AldenAndBrisasFirstRankIsAGlobalConversation) {
  EventPrefab* prefab = db().events.get_from_nid("Global Alden and Brisa C");
  ASSERT_NE(prefab, nullptr);
  EXPECT_EQ(prefab->trigger, "on_support");
  EXPECT_TRUE(prefab->level_nid.empty());

  EventTrigger trigger{.nid = "on_support", .unit1 = unit("Alden"), .unit2 = unit("Brisa")};
  trigger.extra.set_item("support_rank_nid", Value("C"));
  trigger.extra.set_item("is_replay", Value(true));
  auto event = std::make_shared<Event>(*prefab, trigger, g);
  // The faces slide in before the first line.
  for (int i = 0; i < 200 && event->text_boxes.empty(); ++i) {
    frame();
    event->update();
  }
  EXPECT_EQ(event->portraits.size(), 2u);
  ASSERT_FALSE(event->text_boxes.empty());
  EXPECT_EQ(event->text_boxes.back()->speaker(), "Brisa");
}

}  // namespace
}  // namespace qv
