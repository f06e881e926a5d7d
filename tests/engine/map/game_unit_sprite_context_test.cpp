// The running game's answers to the unit sprites: the shown cursor, the
// initiative tracker's current unit, the turnwheel's hovered unit and the
// talk options, and the neutral answers once no level is shown.

#include <gtest/gtest.h>

#include <memory>

#include "engine/actions/action_log.h"
#include "engine/map/game_unit_sprite_context.h"
#include "engine/map/level_cursor.h"
#include "engine/map/level_view.h"
#include "engine/rules/initiative_tracker.h"
#include "map_overlay_fixture.h"

namespace qv::test {
namespace {

// The context takes no game or level when it is built; its answers follow the running game at the
// time of each call, so one object serves a whole test.
class GameSpriteContextTest : public MapOverlayTest {
 protected:
  void TearDown() override {
    // The tracker was started with units of this level, so it goes before the base fixture takes
    // the level down.
    g.initiative.reset();
    MapOverlayTest::TearDown();
  }
  const GameUnitSpriteContext context;
};

TEST_F(GameSpriteContextTest, TheCursorCountsAsShownInEveryDrawStateButHiddenAndKeepsItsTileWhenHidden) {
  open({"....", "...."});
  auto hero = armed("Hero", "player", Point{1, 0}, 1);
  auto bandit = armed("Bandit", "enemy", Point{3, 1}, 1);
  LevelCursor& cursor = *g.level_view()->cursor();
  EXPECT_FALSE(context.cursor_shown()) << "a new cursor is hidden";

  cursor.set_pos({1, 0});
  cursor.show();
  EXPECT_TRUE(context.cursor_shown());
  EXPECT_EQ(context.cursor_position(), (Point{1, 0}));
  EXPECT_EQ(context.unit_under_cursor(), hero.get());
  // The commanded unit and the unit under the cursor are separate answers: one is set through
  // `set_cur_unit`, the other follows from the tile. Below, the bandit stays the cursor's unit
  // although the cursor stands on an empty tile.
  EXPECT_EQ(context.cursor_unit(), nullptr) << "nobody commanded yet";

  cursor.set_cur_unit(bandit);
  cursor.set_pos({0, 1});
  EXPECT_EQ(context.cursor_unit(), bandit.get());
  EXPECT_EQ(context.unit_under_cursor(), nullptr) << "an empty tile";
  cursor.combat_show();
  EXPECT_TRUE(context.cursor_shown()) << "the combat look is drawn too";
  cursor.hide();
  EXPECT_FALSE(context.cursor_shown());
  EXPECT_EQ(context.cursor_position(), (Point{0, 1}));

  // Without a controller factory the generic start leaves no level view, so `cursor` must not be
  // used from here on; only the context is asked.
  install_controller_factory(nullptr);
  g.generic();
  EXPECT_FALSE(context.cursor_shown()) << "no level view";
  EXPECT_EQ(context.cursor_position(), std::nullopt);
  EXPECT_EQ(context.cursor_unit(), nullptr);
  EXPECT_EQ(context.unit_under_cursor(), nullptr);
}

TEST_F(GameSpriteContextTest, TheTrackerTheLogAndTheTalkListsAnswerForTheirUnits) {
  open({"....", "...."});
  auto hero = armed("Hero", "player", Point{1, 0}, 1);
  auto bandit = armed("Bandit", "enemy", Point{3, 1}, 1);

  EXPECT_EQ(context.initiative_current_unit(), nullptr) << "no tracker without the initiative constant";
  g.initiative = std::make_unique<InitiativeTracker>();
  g.initiative->start({hero, bandit});
  // `start` only sets the order; the first `next` makes the first unit current, and the second
  // moves on to the bandit.
  g.initiative->next();
  EXPECT_EQ(context.initiative_current_unit(), hero.get());
  g.initiative->next();
  EXPECT_EQ(context.initiative_current_unit(), bandit.get());

  EXPECT_EQ(context.hovered_unit(), nullptr);
  g.action_log().hovered_unit = bandit;
  EXPECT_EQ(context.hovered_unit(), bandit.get());

  g.talk_options = {{"Hero", "Bandit"}};
  EXPECT_TRUE(context.talk_option("Hero", "Bandit"));
  EXPECT_FALSE(context.talk_option("Bandit", "Hero")) << "a talk goes one way";
  // The option stays in `talk_options`; the entry in the hidden set outweighs it, and it must
  // match the same ordered pair.
  g.talk_hidden.insert({"Hero", "Bandit"});
  EXPECT_FALSE(context.talk_option("Hero", "Bandit")) << "hidden";
}

}  // namespace
}  // namespace qv::test
