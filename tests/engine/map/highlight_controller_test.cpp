// Tile highlights: the overlap rule between kinds, the light ranges of the
// hovered unit, zero movement of sleeping guards, region highlights and
// the grow-in and frame animation of the drawing.

#include <gtest/gtest.h>

#include "engine/actions/action_runner.h"
#include "engine/actions/skill_actions.h"
#include "engine/component_system/native_component.h"
#include "engine/objects/region_object.h"
#include "engine/objects/skill_object.h"
#include "map_overlay_fixture.h"

namespace qv::test {
namespace {

using Tiles = HighlightController::Tiles;
using K = HighlightKind;

// A cursor that only says which unit lies under it.
class HoverCursor final : public MapCursor {
 public:
  void set_pos(Point) override {}
  void autocursor() override {}
  void hide() override {}
  void set_turnwheel_sprite() override {}
  // Returns a plain pointer, so the test has to keep the unit alive while it is hovered.
  UnitObject* get_hover() const override { return hovered; }
  UnitObject* hovered = nullptr;
};

// An aura shape whose reach the skill hook gives as 1 tile.
struct ShortReach : SkillComponent {
  static ComponentSpec spec() { return {"ShortReach", "short_reach", {}, {}, {}, ""}; }
  // Matters only while aura sight lines are on; the last test shows that the same aura ignores it
  // otherwise.
  int get_max_shape_range(SkillObject*) const { return 1; }
};

class HighlightTest : public MapOverlayTest {
 protected:
  // The fixture keeps the cursor alive and the game only points at it, so the returned reference
  // stays good for the test.
  HoverCursor& hover_cursor() {
    auto cursor = std::make_unique<HoverCursor>();
    HoverCursor& ref = *cursor;
    g.cursor = keep(std::move(cursor));
    return ref;
  }
};

TEST_F(HighlightTest, KindsTakeTilesFromEachOtherUnlessOverlapIsAllowed) {
  open({"....."});
  highlight->display_moves({{0, 0}, {1, 0}, {2, 0}});
  // Tile (2, 0) is in both lists. The kind filled later takes it, so move keeps two tiles and
  // attack has both of its own.
  highlight->display_possible_attacks({{2, 0}, {3, 0}});
  EXPECT_EQ(highlight->highlights(K::move), (Tiles{{0, 0}, {1, 0}})) << "attack tiles leave move";
  EXPECT_EQ(highlight->highlights(K::attack), (Tiles{{2, 0}, {3, 0}}));

  // Extra moves are the exception: (1, 0) stays in move and (3, 0) stays in attack while both are
  // also extra moves.
  highlight->display_xcom_moves({{1, 0}, {3, 0}, {4, 0}});
  EXPECT_EQ(highlight->highlights(K::move), (Tiles{{0, 0}, {1, 0}})) << "extra moves overlap";
  EXPECT_EQ(highlight->highlights(K::attack), (Tiles{{2, 0}, {3, 0}}));
  EXPECT_TRUE(highlight->check_in_move({1, 0}) && highlight->check_in_xcom_move({1, 0}));
  EXPECT_TRUE(highlight->check_in_all_move({4, 0}));
  EXPECT_FALSE(highlight->check_in_all_move({2, 0}));

  // The `true` selects the light look, which fills `spell_splash`; this kind still takes (0, 0)
  // away from move.
  highlight->display_possible_spell_attacks({{0, 0}}, true);
  EXPECT_EQ(highlight->highlights(K::spell_splash), (Tiles{{0, 0}})) << "light spell tiles";
  EXPECT_FALSE(highlight->check_in_move({0, 0}));
}

// Movement is filled last and so wins shared tiles. With 2 movement the unit reaches columns 0 to
// 2, and only column 3, one tile beyond, is left as attack.
TEST_F(HighlightTest, AUnitShowsSpellThenAttackThenMoveTiles) {
  open({"......"});
  auto unit = armed("Hero", "player", Point{0, 0}, 2);
  const auto [moves, xcom] = highlight->display_highlights(*unit);
  EXPECT_EQ(moves, (Tiles{{0, 0}, {1, 0}, {2, 0}}));
  EXPECT_EQ(highlight->highlights(K::move), moves) << "reachable and attackable shows as movement";
  EXPECT_EQ(highlight->highlights(K::attack), (Tiles{{3, 0}}));
  EXPECT_EQ(highlight->highlights(K::xcom_move), xcom);
}

TEST_F(HighlightTest, RemovingAKindForgetsTheHoverSoTheLightRangesComeBack) {
  open({"......"});
  HoverCursor& cursor = hover_cursor();
  auto enemy = armed("Brigand", "enemy", Point{5, 0}, 1);
  cursor.hovered = enemy.get();
  highlight->handle_hover();
  EXPECT_EQ(highlight->current_hover(), "Brigand");
  // With 1 movement from column 5 the enemy reaches 4 and 5, and its attack reaches 3. A hovered
  // unit uses the light kinds, apart from the move and attack kinds of a displayed unit.
  EXPECT_EQ(highlight->highlights(K::possible_move), (Tiles{{4, 0}, {5, 0}}));
  EXPECT_EQ(highlight->highlights(K::splash), (Tiles{{3, 0}}));

  // Removing even one kind has to clear the remembered unit. If it stayed, the next hover over the
  // same unit would count as no change and the tiles would not return.
  highlight->remove_highlights(K::splash);
  EXPECT_FALSE(highlight->current_hover());
  EXPECT_TRUE(highlight->highlights(K::splash).empty());
  highlight->handle_hover();
  EXPECT_EQ(highlight->highlights(K::splash), (Tiles{{3, 0}})) << "shown again for the same unit";

  cursor.hovered = nullptr;
  highlight->handle_hover();
  EXPECT_TRUE(highlight->highlights(K::possible_move).empty()) << "leaving the unit removes everything";
  EXPECT_FALSE(highlight->current_hover());
}

TEST_F(HighlightTest, ASleepingGuardWithZeroMoveShowsAttackTilesAroundItsOwnTileOnly) {
  open({"......."});
  auto guard = armed("Sentry", "enemy", Point{3, 0}, 2);
  guard->ai = "Guard";
  const Tiles roaming = highlight->display_highlights(*guard).first;
  // From column 3 with 2 movement the guard reaches columns 1 to 5, which makes 5 tiles.
  EXPECT_EQ(roaming.size(), 5u) << "without the constant it shows its movement";

  db().constants.get("zero_move")->set_value(true);
  highlight->remove_highlights();
  // Both conditions are needed: the `zero_move` constant and an AI that stays put. The range then
  // starts from the guard's own tile, so attacks cover just its two neighbours.
  EXPECT_EQ(highlight->display_highlights(*guard).first, (Tiles{{3, 0}}));
  EXPECT_EQ(highlight->highlights(K::attack), (Tiles{{2, 0}, {4, 0}}));

  guard->ai = "Pursue";
  highlight->remove_highlights();
  EXPECT_EQ(highlight->display_highlights(*guard).first.size(), 5u) << "an AI that moves is shown moving";
}

TEST_F(HighlightTest, RegionsDrawTheirHighlightEveryFrame) {
  Region formation = region("f", RegionType::FORMATION, {0, 0}, {1, 1});
  formation.highlight = "red";
  Region escape = region("e", RegionType::EVENT, {1, 0}, {1, 1}, "Escape");
  Region coloured = region("c", RegionType::NORMAL, {2, 0}, {1, 1});
  coloured.highlight = "green";
  Region none = region("n", RegionType::EVENT, {3, 0}, {1, 1}, "Escape");
  none.highlight = "none";
  Region plain = region("p", RegionType::STATUS, {4, 0}, {1, 1});
  open({"....."}, {formation, escape, coloured, none, plain});
  Surface surf = map_picture();
  highlight->draw(surf, {0, 0});
  EXPECT_EQ(surf.get_at(8, 8).a, 0) << "a formation region is not highlighted here";
  // The test frames store their own coordinates as colour: red is the x within the strip and green
  // is the y. Frame 0 therefore gives (8, 8) at the middle of a tile.
  EXPECT_EQ(surf.get_at(16 + 8, 8), (engine::Color{8, 8, 0, 255})) << "an escape region, frame 0";
  EXPECT_EQ(surf.get_at(32 + 8, 8).a, 255);
  EXPECT_EQ(surf.get_at(48 + 8, 8).a, 0) << "\"none\" draws nothing";
  EXPECT_EQ(surf.get_at(64 + 8, 8).a, 0) << "no highlight, not an escape";
}

TEST_F(HighlightTest, AFilledKindGrowsInFromItsCornerAndTheFramesCycleEvery64Updates) {
  open({"...", "..."});
  highlight->display_moves({{1, 1}});
  Surface first = map_picture();
  highlight->draw(first, {0, 0});
  // Each draw lowers the cutoff by one, and the part of the frame from (cutoff, cutoff) onward is
  // placed at the tile's top-left. At 6 that leaves pixels 6 to 15, a 10 x 10 square.
  EXPECT_EQ(highlight->cutoff(K::move), 6);
  EXPECT_EQ(first.get_at(16, 16), (engine::Color{6, 6, 0, 255})) << "frame pixel (6, 6) at the top-left";
  EXPECT_EQ(first.get_at(25, 25), (engine::Color{15, 15, 0, 255}));
  EXPECT_EQ(first.get_at(26, 16).a, 0) << "10 x 10 only";
  EXPECT_EQ(first.get_at(16, 26).a, 0);

  Surface seventh;
  // Six more draws bring the cutoff from 6 to 0. The growth counts draws, while the frame
  // animation counts calls of `update()`.
  for (int draw = 2; draw <= 7; ++draw) {
    seventh = map_picture();
    highlight->draw(seventh, {0, 0});
  }
  EXPECT_EQ(seventh.get_at(16, 16), (engine::Color{0, 0, 0, 255})) << "the whole frame";
  EXPECT_EQ(seventh.get_at(31, 31), (engine::Color{15, 15, 0, 255}));

  // Shifted by the cull corner; frame 1 after four updates.
  for (int i = 0; i < 4; ++i) highlight->update();
  Surface culled = map_picture();
  highlight->draw(culled, {16, 0});
  // The tile at pixel (16, 16) moves left by the cull offset of 16. Red is 16 because frame 1
  // begins at x = 16 in the strip.
  EXPECT_EQ(culled.get_at(0, 16), (engine::Color{16, 0, 0, 255}));
  for (int i = 4; i < 64; ++i) highlight->update();
  EXPECT_EQ(highlight->update_idx(), 0) << "16 frames of 4 updates";

  highlight->display_moves({{0, 0}});
  EXPECT_EQ(highlight->cutoff(K::move), HighlightController::starting_cutoff) << "refilling restarts the grow-in";
}

TEST_F(HighlightTest, AurasAndFormationTilesAreShown) {
  open({"....."});
  highlight->show_formation({{0, 0}, {4, 0}});
  // A second call adds to the formation tiles instead of replacing them, hence 3 tiles in all.
  highlight->show_formation({{2, 0}});
  EXPECT_EQ(highlight->formation_highlights().size(), 3u);
  Surface surf = map_picture();
  highlight->draw(surf, {0, 0});
  EXPECT_EQ(surf.get_at(4 * 16 + 3, 3), (engine::Color{3, 3, 0, 255})) << "formation: full frame at once";
  highlight->hide_formation();
  EXPECT_TRUE(highlight->formation_highlights().empty());
}

// The board's aura tiles stay the same in every case; only what is displayed is narrowed. The
// constant `aura_los` turns on both the sight check and the limit from the shape's range, so
// "Lantern" without it still shows the full range of 2.
TEST_F(HighlightTest, AuraTilesAreTheBoardsAndUnderAuraLosOnlyThoseInSightWithinTheShapeRange) {
  // "Lantern": the demo's "Inspire" aura (range 2) with a shape reaching 1.
  register_native<ShortReach>(get_skill_components());
  static const auto reach = std::make_shared<NativeComponentClass<ShortReach>>();
  auto lantern = std::make_shared<SkillPrefab>("Lantern", "Lantern", "");
  const std::vector<std::pair<std::string, Value>> parts = {
      {"aura", Value("Inspired")}, {"aura_range", Value(2)}, {"aura_target", Value("ally")}};
  for (const auto& [nid, value] : parts)
    lantern->add_component(std::static_pointer_cast<SkillComponent>(get_skill_components().find(nid)->make(value)));
  lantern->add_component(std::static_pointer_cast<SkillComponent>(reach->make(Value())));
  db().skills.append(lantern, true);

  open({".....", "..#..", "....."});
  // All tiles within 2 steps of the holder at (2, 0), without the holder's own tile.
  const Tiles diamond = {{0, 0}, {1, 0}, {3, 0}, {4, 0}, {1, 1}, {2, 1}, {3, 1}, {2, 2}};
  const Tiles near = {{1, 0}, {3, 0}, {2, 1}};
  Tiles in_sight = diamond;
  // The wall at (2, 1) blocks the view of (2, 2) behind it, while the wall tile itself still
  // counts as seen.
  in_sight.erase({2, 2});
  struct Case {
    const char* skill;
    bool aura_los;
    // A reference to one of the sets above, which outlive the case table.
    const Tiles& shown;
  };
  const Case cases[] = {
      {"Inspire", false, diamond},
      {"Inspire", true, in_sight},
      {"Lantern", false, diamond},
      {"Lantern", true, near},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.skill) + (c.aura_los ? " with aura_los" : ""));
    db().constants.get("aura_los")->set_value(c.aura_los);
    // Each case gets a unit with its own name, so no skill from an earlier case is carried over.
    auto holder = add_unit("Holder" + std::to_string(n++), "player", Point{2, 0});
    action::apply(std::make_shared<AddSkill>(game(), holder, c.skill));
    // Guards the premise: were the board's own tiles to shrink, the display check below would no
    // longer show that the narrowing happens in the highlight.
    ASSERT_EQ(g.board->get_aura_positions(*holder->get_skill(c.skill)->subskill), diamond);
    highlight->remove_aura_highlights();
    highlight->display_aura_highlights(*holder);
    EXPECT_EQ(highlight->highlights(K::aura), c.shown);
    // Frees tile (2, 0) for the next holder and takes this one's aura off the map.
    g.leave(*holder);
  }
}

}  // namespace
}  // namespace qv::test
