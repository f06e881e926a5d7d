/*
 * Drives a MapUnitSprite with a hand-set clock and checks its state, its sounds and the pixels it
 * draws. Tests change the unit, the settings or the fake context, move the clock, then update or
 * draw the sprite and read the result. The clock must move before the update, because transitions,
 * icons and markers all depend on the current time. The last fixture adds real sheets and compares
 * whole pictures with stored goldens.
 */
#include <gtest/gtest.h>

#include <any>
#include <set>
#include <string>
#include <vector>

#include "data/resources/map_animation_prefab.h"
#include "engine/core/settings.h"
#include "engine/map/map_unit_sprite.h"
#include "harness/golden_image.h"
#include "harness/log_capture.h"
#include "harness/opaque_colours.h"
#include "map_sprite_fixture.h"

namespace qv::test {
namespace {

// Settings are global, so they are reset both before and after each test; a changed health bar
// option would otherwise reach later tests.
class UnitSpriteTest : public MapSpriteTest {
 protected:
  void SetUp() override {
    MapSpriteTest::SetUp();
    use_engine_sprites();
    reset_settings();
  }
  void TearDown() override {
    reset_settings();
    MapSpriteTest::TearDown();
  }

  // Places a unit at full health, 20 of 20, so a test that needs a wounded one must lower
  // current_hp itself.
  std::shared_ptr<UnitObject> placed(const std::string& nid, Point tile, const std::string& team = "player") {
    auto unit = make_unit(nid, "Soldier", team);
    unit->position = tile;
    unit->stats.set("HP", 20);
    unit->current_hp = 20;
    return unit;
  }
  // `count` frames of 16 ms, each updating the sprite.
  void frames(MapUnitSprite& sprite, int count) {
    // The clock runs on from its present value and moves before each update, so n calls end
    // exactly 16 * n ms later.
    for (int i = 0; i < count; ++i) {
      at(engine::get_time() + 16);
      sprite.update();
    }
  }
  // Compares alpha as well as colour. The size check comes first, so every pixel read from the
  // second surface lies within it.
  static bool same_pixels(const Surface& a, const Surface& b) {
    if (a.get_size() != b.get_size()) return false;
    for (int y = 0; y < a.get_height(); ++y)
      for (int x = 0; x < a.get_width(); ++x)
        if (a.get_at(x, y) != b.get_at(x, y)) return false;
    return true;
  }
  // Counts the pixels that are not fully transparent. The rectangle is not clipped, so it has to
  // lie within the surface.
  static int opaque_pixels(const Surface& s, engine::Rect r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) n += s.get_at(x, y).a > 0;
    return n;
  }
};

TEST_F(UnitSpriteTest, FacingFollowsTheLargerComponent) {
  MapUnitSprite sprite(*placed("A", {3, 3}));
  struct Case {
    Point pos;
    std::string_view facing;
  };
  // Equal components count as horizontal, so (2, 2) faces right, while no movement at all faces
  // down. Since y grows downward, (0, -3) is up.
  const Case cases[] = {{{2, 2}, "right"}, {{0, 0}, "down"}, {{0, -3}, "up"}, {{-4, 1}, "left"}, {{1, 3}, "down"}};
  for (const Case& c : cases) {
    sprite.handle_net_position(c.pos);
    EXPECT_EQ(sprite.image_state(), c.facing) << c.pos.x << "," << c.pos.y;
  }
}

TEST_F(UnitSpriteTest, NormalImageStateFollowsTurnAndCursor) {
  auto unit = placed("A", {3, 3});
  MapUnitSprite sprite(*unit);
  frames(sprite, 1);
  EXPECT_EQ(sprite.image_state(), "passive");
  // The cursor stays on this tile for the rest of the test, so each later change of state comes
  // from the unit alone.
  context->cursor = Point{3, 3};
  frames(sprite, 1);
  EXPECT_EQ(sprite.image_state(), "active");
  // Having finished its turn outranks the cursor, which is still on the unit.
  unit->set_finished(true);
  frames(sprite, 1);
  EXPECT_EQ(sprite.image_state(), "gray");
  unit->set_finished(false);
  unit->team = "enemy";
  frames(sprite, 1);
  EXPECT_EQ(sprite.image_state(), "passive") << "only player units light up under the cursor";
}

TEST_F(UnitSpriteTest, FakeTransitionsSlideTwoPixelsAFrame) {
  struct Case {
    std::string_view transition;
    Point start;
    std::string_view state;
    Point before_end;
  };
  const Case cases[] = {
      // Pushed one tile right: slides onto the new tile.
      {"fake_in", {-16, 0}, "fake_transition_in", {-2, 0}},
      // Leaving over the west border.
      {"fake_out", {-2, 0}, "fake_transition_out", {-16, 0}},
  };
  for (const Case& c : cases) {
    MapUnitSprite sprite(*placed("A", {0, 4}));
    sprite.set_offset(c.start);
    sprite.set_transition(c.transition);
    EXPECT_EQ(sprite.state(), c.state);
    // Seven steps of two pixels make 14: the slide in goes from -16 to -2 and the slide out from
    // -2 to -16. The eighth step ends the transition and clears the offset, also for the slide
    // out, which would otherwise stay a tile away.
    frames(sprite, 7);
    EXPECT_EQ(sprite.state(), c.state) << c.transition;
    EXPECT_EQ(sprite.offset(), c.before_end) << c.transition;
    frames(sprite, 1);
    EXPECT_EQ(sprite.state(), "normal") << c.transition;
    EXPECT_EQ(sprite.transition_state(), "normal") << c.transition;
    EXPECT_EQ(sprite.offset(), Point{}) << c.transition;
  }
}

TEST_F(UnitSpriteTest, MoveTransitionsChainFromTheOldTileToTheNewOne) {
  struct Case {
    std::string_view move;
    std::string_view in;
    std::vector<std::string> sounds_out;
    std::vector<std::string> sounds_in;
  };
  const Case cases[] = {
      {"warp_move", "warp_in", {"Warp"}, {"Warp", "WarpEnd"}},
      {"fade_move", "fade_in", {}, {}},
      {"swoosh_move", "swoosh_in", {"Sword Whoosh"}, {"Sword Whoosh", "Sword Whoosh"}},
  };
  for (const Case& c : cases) {
    // The sounds of one case are collected over both halves, so sounds_in repeats what sounds_out
    // held. They are cleared only between cases.
    context->sounds.clear();
    auto unit = placed("A", {2, 2});
    MapUnitSprite sprite(*unit);
    // The transition must be set before the unit moves, because it keeps the tile the unit stands
    // on then as fake_position. Set afterwards, it would keep the new tile and the unit would
    // vanish from the wrong place.
    sprite.set_transition(c.move);
    unit->position = Point{6, 5};
    EXPECT_EQ(sprite.fake_position, (Point{2, 2})) << c.move;
    EXPECT_EQ(sprite.get_topleft({0, 0}), (Point{32, 32})) << "drawn at the old tile";
    EXPECT_EQ(context->sounds, c.sounds_out) << c.move;
    // The clock is not set back between cases, so the time is counted from set_transition. After
    // 28 frames the first half is 2 ms short of its 450.
    frames(sprite, 28);  // 448 ms
    EXPECT_EQ(sprite.transition_state(), c.move);
    frames(sprite, 1);  // 464 ms: past 450
    EXPECT_EQ(sprite.transition_state(), c.in) << c.move;
    EXPECT_EQ(sprite.fake_position, std::nullopt) << c.move;
    // Without a fake position the sprite follows the unit again: (6, 5) * 16 = (96, 80).
    EXPECT_EQ(sprite.get_topleft({0, 0}), (Point{96, 80})) << c.move;
    EXPECT_EQ(context->sounds, c.sounds_in) << c.move;
    // The second half is timed from its own start, so it needs another 29 frames, 464 ms, to get
    // past 450.
    frames(sprite, 29);
    EXPECT_EQ(sprite.transition_state(), "normal") << c.move;
  }
}

TEST_F(UnitSpriteTest, WarpShowsAFlashAndFlowersAtEachTile) {
  auto unit = placed("A", {2, 2});
  MapUnitSprite sprite(*unit);
  sprite.set_transition("warp_move");
  unit->position = Point{6, 5};
  ASSERT_EQ(sprite.flicker.size(), 1u);
  EXPECT_EQ(sprite.flicker[0].color, (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(sprite.flicker[0].duration, 450);
  ASSERT_EQ(sprite.particles.size(), 1u);
  EXPECT_EQ(sprite.particles[0]->particle, ParticleKind::WarpFlower);
  ASSERT_EQ(sprite.particles[0]->particles().size(), 16u);
  // Particles are placed in map pixels, here at the middle of tile column 2: 2 * 16 + 8 = 40.
  EXPECT_NEAR(sprite.particles[0]->particles()[0]->x, 2 * 16 + 8, 0.01);
  EXPECT_TRUE(sprite.draw_anyway());
  frames(sprite, 29);
  ASSERT_EQ(sprite.transition_state(), "warp_in");
  // New systems are added at the end, so the last one belongs to the arrival even if the
  // departure's flowers are still in the list.
  const SimpleParticleSystem& in = *sprite.particles.back();
  EXPECT_EQ(in.particle, ParticleKind::ReverseWarpFlower);
  ASSERT_EQ(in.particles().size(), 16u);

  // Without any position there is nowhere to put the flowers.
  auto nowhere = make_unit("N");
  // This unit has neither a position nor a running transition to lend it one, so the call must log
  // and add nothing.
  MapUnitSprite lost(*nowhere);
  LogCapture log;
  lost.add_warp_flowers();
  EXPECT_TRUE(lost.particles.empty());
  EXPECT_TRUE(log.contains("No position for sprite found during add warp flowers!"));
}

TEST_F(UnitSpriteTest, DamageNumbersGiveOneDigitEach) {
  struct Case {
    int damage;
    std::vector<int> digits;
    const char* sheet;
  };
  // The opaque colours of a digit sheet.
  auto colours_of = [](const char* sheet) { return test::opaque_colours(sprites().get(sheet, "")); };
  const auto cyan = colours_of("damage_numbers_small_cyan");
  const auto red = colours_of("damage_numbers_small_red");
  // The sign picks only the colour: -12 gives the digits 1 and 2 in cyan. Zero still shows one
  // digit, and the 0 inside 305 is kept.
  const Case cases[] = {{-12, {1, 2}, "damage_numbers_small_cyan"},
                        {0, {0}, "damage_numbers_small_red"},
                        {305, {3, 0, 5}, "damage_numbers_small_red"}};
  for (const Case& c : cases) {
    MapUnitSprite sprite(*placed("A", {4, 1}));
    sprite.add_damage_number(c.damage);
    ASSERT_EQ(sprite.damage_numbers.size(), c.digits.size()) << c.damage;
    for (std::size_t i = 0; i < c.digits.size(); ++i) {
      const widgets::DamageNumber& d = *sprite.damage_numbers[i];
      EXPECT_EQ(d.num(), c.digits[i]);
      EXPECT_EQ(d.idx(), static_cast<int>(i));
      EXPECT_EQ(d.length(), static_cast<int>(c.digits.size()));
      EXPECT_TRUE(d.small());
      // The cast must name the exact type stored, an optional Point; any_cast throws for a plain
      // Point.
      EXPECT_EQ(std::any_cast<std::optional<Point>>(d.left()), (Point{4, 1}));
    }
    // Once opaque, each digit is drawn in its sheet's colours only.
    frames(sprite, 20);
    const auto& own = std::string(c.sheet).ends_with("cyan") ? cyan : red;
    const auto& other = std::string(c.sheet).ends_with("cyan") ? red : cyan;
    for (const auto& d : sprite.damage_numbers) {
      // The two sheets may share colours, so matching its own sheet does not prove which one a
      // digit came from. At least one pixel must have a colour the other sheet lacks.
      bool told_apart = false;
      for (int y = 0; y < d->image().get_height(); ++y)
        for (int x = 0; x < d->image().get_width(); ++x) {
          const engine::Color px = d->image().get_at(x, y);
          // Pixels that are not fully opaque are passed over.
          if (px.a != 255) continue;
          EXPECT_TRUE(own.contains(Surface::pack(px))) << c.damage;
          told_apart |= !other.contains(Surface::pack(px));
        }
      EXPECT_TRUE(told_apart) << c.damage;
    }
    // With the 20 frames above this makes 77. Frame 75 falls on 1200 ms exactly, frame 76 at 1216
    // ms is the first past it, and frame 77 removes the digits.
    frames(sprite, 57);  // done past 1200 ms, dropped on the next update
    EXPECT_TRUE(sprite.damage_numbers.empty()) << c.damage;
  }
}

TEST_F(UnitSpriteTest, BossIconShowsFrom150To449MsWhileIdle) {
  // Hides the health bar, so any opaque pixel found in the probed square belongs to the icon.
  qv::settings().set(setting::hp_map_cull, "None");
  auto boss = placed("B", {2, 2}, "enemy");
  boss->_tags.push_back("Boss");
  MapUnitSprite sprite(*boss);
  struct Case {
    std::int64_t ms;
    std::string_view image_state;
    bool shown;
  };
  // The times fit a cycle of 450 ms: 4500 is the start of one, 4650 is 150 into it, 4949 is 449
  // into it and 4950 starts the next. At 4800 the time is right, but a unit facing left is not
  // idle.
  const Case cases[] = {{4500, "passive", false}, {4649, "passive", false}, {4650, "passive", true},
                        {4949, "gray", true},     {4950, "passive", false}, {4800, "left", false}};
  for (const Case& c : cases) {
    at(c.ms);
    // The state is set directly and no update follows, since an update would choose the image
    // state anew.
    sprite.set_image_state(c.image_state);
    Surface surf = engine::create_surface({64, 64}, true);
    sprite.draw_hp(surf, {0, 0});
    EXPECT_EQ(opaque_pixels(surf, {24, 24, 16, 16}) > 0, c.shown) << c.ms << " " << c.image_state;
  }
}

TEST_F(UnitSpriteTest, HealthBarFollowsTheSettings) {
  auto unit = placed("A", {2, 2});
  auto foe = placed("F", {4, 2}, "enemy");
  struct Case {
    std::string team;
    std::string cull;
    int hp;
    bool ally_shown;
    bool enemy_shown;
  };
  // Wounded means below the maximum of 20, so 19 is shown and 20 is not. None hides the bar even
  // at 5 HP, and the team setting limits the bar to one side.
  const Case cases[] = {
      {"All", "All", 20, true, true},         {"All", "Wounded", 20, false, false},
      {"All", "Wounded", 19, true, true},     {"All", "None", 5, false, false},
      {"Ally", "All", 20, true, false},       {"Enemy", "All", 20, false, true},
  };
  MapUnitSprite ally(*unit);
  MapUnitSprite enemy(*foe);
  for (const Case& c : cases) {
    qv::settings().set(setting::hp_map_team, c.team);
    qv::settings().set(setting::hp_map_cull, c.cull);
    unit->current_hp = foe->current_hp = c.hp;
    EXPECT_EQ(ally.check_draw_hp(), c.ally_shown) << c.team << " " << c.cull << " " << c.hp;
    EXPECT_EQ(enemy.check_draw_hp(), c.enemy_shown) << c.team << " " << c.cull << " " << c.hp;
  }
  qv::settings().set(setting::hp_map_team, "All");
  qv::settings().set(setting::hp_map_cull, "All");
  // A dying unit loses its bar even with both settings at All.
  unit->is_dying = true;
  EXPECT_FALSE(ally.check_draw_hp());
  unit->is_dying = false;

  // The plain bar at (left + 1, top + 14): int(12 f) + 1 pixels, none at 0 HP.
  auto bar_row = [&](int hp) {
    unit->current_hp = hp;
    Surface surf = engine::create_surface({64, 64}, true);
    ally.draw_hp(surf, {0, 0});
    return surf;
  };
  // Serves as the baseline: it has the outline but no filled pixels, so whatever differs from it
  // later is the bar itself.
  const Surface empty = bar_row(0);
  EXPECT_GT(opaque_pixels(empty, {32, 32 + 13, 16, 3}), 0) << "the outline is drawn at 0 HP";
  // With a maximum of 20, 10 HP fills int(12 * 0.5) + 1 = 7 pixels. At 1 HP int(0.6) is 0, and the
  // added 1 keeps one pixel visible.
  const struct {
    int hp;
    int pixels;
  } bars[] = {{20, 13}, {10, 7}, {1, 1}};
  for (const auto& b : bars) {
    const Surface drawn = bar_row(b.hp);
    int changed = 0;
    for (int x = 0; x < 64; ++x) changed += drawn.get_at(x, 32 + 14) != empty.get_at(x, 32 + 14);
    EXPECT_EQ(changed, b.pixels) << b.hp;
    // The count alone would accept a bar in the wrong place; this pins its first pixel to left +
    // 1.
    EXPECT_NE(drawn.get_at(33, 32 + 14), empty.get_at(33, 32 + 14)) << b.hp;
  }
}

TEST_F(UnitSpriteTest, RescueIconOnlyWithoutPairUp) {
  // As in the boss test, the bar is hidden so that only an icon can mark the square.
  qv::settings().set(setting::hp_map_cull, "None");
  auto carrier = placed("C", {2, 2});
  auto rider = make_unit("R");
  carrier->traveler = "R";
  context->teams = true;
  context->colors["player"] = "blue";
  MapUnitSprite sprite(*carrier);
  at(100);  // outside the status icon's window
  // The same sprite is drawn under both values, so the constant has to be read at drawing time and
  // not kept from construction.
  for (const bool pairup : {false, true}) {
    db().constants.get("pairup")->set_value(pairup);
    Surface surf = engine::create_surface({64, 64}, true);
    sprite.draw_hp(surf, {0, 0});
    EXPECT_EQ(opaque_pixels(surf, {24, 24, 16, 16}) > 0, !pairup) << pairup;
  }
}

TEST_F(UnitSpriteTest, MarkersTakeTurnsAndBob) {
  auto unit = placed("A", {2, 3});
  auto current = placed("P", {5, 5});
  MapUnitSprite sprite(*unit);
  // The context takes a bare pointer, so current must stay alive until the last drawing below.
  context->under_cursor = current.get();
  context->talks = {{"P", "A"}};
  // The first name belongs to no marker and is skipped without taking a turn; otherwise talk and
  // interact would not follow each other directly.
  context->target_icons = {"nothing_like_it", "interact"};
  // The marker expected at (left - 2, top - 14 + bob) for the unit at (32, 48).
  auto expected = [&](const char* marker, int bob) {
    Surface surf = engine::create_surface({64, 64}, true);
    engine::blit(surf, sprites().get(marker, ""), {30, 34 + bob});
    return surf;
  };
  struct Case {
    std::string state;
    std::int64_t ms;
    const char* marker;  // null: nothing drawn
    int bob;
  };
  // Markers change every 500 ms: talk at 0, interact at 500, and talk again at 1000. The bob
  // follows the same clock, being 1 pixel at 300 ms and 2 at 500.
  const Case cases[] = {
      {"free", 0, "marker_talk", 0},        {"free", 300, "marker_talk", 1},
      {"free", 500, "marker_interact", 2},  {"free", 1000, "marker_talk", 0},
      {"combat", 0, nullptr, 0},            {"move", 0, nullptr, 0},  // the cursor holds no unit
  };
  for (const Case& c : cases) {
    context->state = c.state;
    at(c.ms);
    Surface surf = engine::create_surface({64, 64}, true);
    sprite.draw_markers(surf, {0, 0});
    // A case without a marker is compared with a blank surface, so any stray pixel fails it.
    const Surface want = c.marker ? expected(c.marker, c.bob) : engine::create_surface({64, 64}, true);
    EXPECT_TRUE(same_pixels(surf, want)) << c.state << " " << c.ms;
  }
  // An enemy current unit asks for no target icons: talking only.
  current->team = "enemy";
  context->state = "free";
  // At this time interact had its turn above. Now talk is the only marker left and keeps the turn,
  // still with the bob of 2.
  at(500);
  Surface surf = engine::create_surface({64, 64}, true);
  sprite.draw_markers(surf, {0, 0});
  EXPECT_TRUE(same_pixels(surf, expected("marker_talk", 2)));
}

TEST_F(UnitSpriteTest, AnimationsAttachOncePerNid) {
  MapAnimationPrefab spark;
  spark.nid = "Spark";
  spark.image.set(solid(8, 8, {255, 255, 0, 255}));
  resources().animations.append(std::move(spark));
  MapUnitSprite sprite(*placed("A", {1, 1}));
  // There are three answers: true when attached, false when the nid is already attached, and
  // nothing when no such animation exists.
  EXPECT_EQ(sprite.add_animation("Spark"), std::optional<bool>(true));
  EXPECT_EQ(sprite.add_animation("Spark", false), std::optional<bool>(false));
  EXPECT_EQ(sprite.attached_animations.size(), 1u);
  // The second call asked for no loop, so a replaced animation would show up here.
  EXPECT_TRUE(sprite.attached_animations[0].anim->loop) << "the first one is kept";
  EXPECT_EQ(sprite.add_animation("Nothing"), std::nullopt);
  EXPECT_TRUE(sprite.remove_animation("Spark"));
  EXPECT_FALSE(sprite.remove_animation("Spark"));
}

TEST_F(UnitSpriteTest, ZeroLengthFlickerIsDroppedUnseen) {
  MapUnitSprite sprite(*placed("A", {2, 2}));
  Surface plain = solid(80, 64, {0, 0, 0, 255}, false);
  sprite.draw(plain, {0, 0});
  // Neither flicker has a positive length, so both are over before the first drawing.
  sprite.begin_flicker(0, {255, 0, 0});
  sprite.start_flicker(0, -5, {255, 0, 0}, "sub");
  Surface flickered = solid(80, 64, {0, 0, 0, 255}, false);
  sprite.draw(flickered, {0, 0});
  // No update has run since they were added, so drawing alone must have removed them.
  EXPECT_TRUE(sprite.flicker.empty());
  EXPECT_TRUE(same_pixels(plain, flickered));
}

TEST_F(UnitSpriteTest, UnitWithoutAnySpriteDrawsNothingWithOneWarning) {
  // Emptying the catalog also takes away its first sprite, which would otherwise stand in for the
  // missing one.
  resources().map_sprites.clear();
  auto ghost = make_unit("G", "Ghost");
  ghost->position = Point{2, 2};
  MapUnitSprite sprite(*ghost);
  LogCapture log;
  Surface surf = solid(80, 64, {0, 0, 0, 255}, false);
  // Drawn twice, because a warning given on each frame would flood the log.
  sprite.draw(surf, {0, 0});
  sprite.draw(surf, {0, 0});
  EXPECT_TRUE(same_pixels(surf, solid(80, 64, {0, 0, 0, 255}, false)));
  int warnings = 0;
  for (const auto& line : log.lines()) warnings += line.level == LogLevel::Warning;
  EXPECT_EQ(warnings, 1);
}

TEST_F(UnitSpriteTest, UnitWithoutAClassSpriteUsesTheFirstOfTheCatalog) {
  auto ghost = make_unit("G", "Ghost");
  ghost->position = Point{2, 2};
  MapUnitSprite sprite(*ghost);
  EXPECT_EQ(sprite.map_sprite, nullptr);
  EXPECT_EQ(rgb_of(sprite.create_image("passive", true), kStandProbe, kStandProbe), rgb(blue(stand_mark(0, 0))));
}

// The demo's "Lord" sheets drawn through each effect, over a dark ground.
class UnitSpriteGoldenTest : public UnitSpriteTest {
 protected:
  // Adds the sheets and a class naming them on top of the base fixture's data, since a unit finds
  // its sheet through its class.
  void SetUp() override {
    UnitSpriteTest::SetUp();
    MapSpritePrefab lord;
    lord.nid = "Lord";
    const auto folder = source_dir() / "demo.qvproj" / "resources" / "map_sprites";
    lord.set_stand_full_path(folder / "Lord-stand.png");
    lord.set_move_full_path(folder / "Lord-move.png");
    resources().map_sprites.append(std::move(lord));
    Klass klass;
    klass.nid = "Lord";
    klass.map_sprite_nid = "Lord";
    db().classes.append(std::move(klass));
  }
  std::shared_ptr<UnitObject> lord(const std::string& nid, Point tile) {
    auto unit = make_unit(nid, "Lord");
    unit->position = tile;
    return unit;
  }
  // The ground is opaque, so a faded sprite shows as a blend with it. It is tall enough for a unit
  // on tile row 5, whose corner is at y = 80.
  static Surface ground() { return solid(80, 112, {40, 48, 64, 255}, false); }
};

TEST_F(UnitSpriteGoldenTest, UnitPicturesMatchTheirGoldens) {
  struct Case {
    const char* golden;
    std::string_view transition;
    std::int64_t ms;
    bool finished;
  };
  const Case cases[] = {
      {"unit_passive", "normal", 0, false},
      {"unit_gray", "normal", 0, true},
      {"unit_fade_out_225ms", "fade_out", 225, false},
      {"unit_swoosh_out_315ms", "swoosh_out", 315, false},
  };
  for (const Case& c : cases) {
    // Set back for each case, so that the transition begins at 0 and the case's ms is the time it
    // has run.
    at(0);
    auto unit = lord("L", {2, 5});
    unit->set_finished(c.finished);
    MapUnitSprite sprite(*unit);
    // The first update settles the standing image, passive or gray, before a transition starts.
    sprite.update();
    sprite.set_transition(c.transition);
    // Jumps there in a single step: 225 ms is half of the 450 that the first half of a move takes
    // above.
    at(c.ms);
    sprite.update();
    Surface surf = ground();
    sprite.draw(surf, {0, 0});
    EXPECT_GOLDEN(surf, c.golden);
  }
}

TEST_F(UnitSpriteGoldenTest, PairedUpUnitsDrawThePartnerBehind) {
  db().constants.get("pairup")->set_value(true);
  auto carrier = lord("C", {2, 5});
  auto rider = lord("R", {0, 0});
  // The two units are linked by nid only; the rider keeps its own tile, (0, 0), away from the
  // carrier's.
  carrier->traveler = "R";
  MapUnitSprite sprite(*carrier);
  install_map_unit_sprites();
  sprite.update();
  Surface surf = ground();
  sprite.draw(surf, {0, 0});
  EXPECT_GOLDEN(surf, "unit_paired_up");
}

}  // namespace
}  // namespace qv::test
