// Map animations played by events on the Prologue: one-shot ones the event
// draws and waits for, permanent ones the tilemap keeps under or over the
// units, ones on a unit's sprite; and the event's reference position.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/sprites/animation.h"
#include "engine/objects/tilemap_object.h"
#include "engine/rules/conditions.h"
#include "events/commands/scene_command_fixture.h"
#include "harness/golden_image.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

constexpr int kWarpWait = 8 * 60;  // the demo's "Warp": 8 frames of 60 ms

// The level must match as well as the whole text, so a right message logged at the wrong severity
// counts as not logged.
bool logged(const test::LogCapture& log, LogLevel level, const std::string& message) {
  for (const auto& line : log.lines())
    if (line.level == level && line.message == message) return true;
  return false;
}

// Reads back the three places where an animation can be kept: the tilemap's two lists and a unit's
// sprite. One-shots are looked up in the event's own `animations` instead, which lets a test tell
// the kinds apart.
class MapAnimCommandsTest : public test::MapSceneCommandFixture {
 protected:
  // The permanent animations of a tilemap list as "nid@x,y".
  static std::vector<std::string> kept(const Value& list) {
    // List order and duplicates are carried over, so comparing the result also checks how many
    // copies are kept. An entry with nid "Warp" and pos (3, 4) gives "Warp@3,4".
    std::vector<std::string> out;
    for (const Value& anim : list.items()) {
      const Value& pos = anim.get(Value("pos"));
      out.push_back(anim.get(Value("nid")).str() + "@" + pos.items()[0].repr() + "," + pos.items()[1].repr());
    }
    return out;
  }
  std::vector<std::string> low() { return kept(g.tilemap()->animations); }
  std::vector<std::string> high() { return kept(g.tilemap()->high_animations); }
  // The nid has to name a unit of the running game, since the lookup is dereferenced directly.
  std::vector<std::string> on_sprite(const std::string& nid) {
    std::vector<std::string> out;
    for (const auto& anim : g.get_unit(nid)->sprite().animations()) out.push_back(anim.nid);
    return out;
  }
};

TEST_F(MapAnimCommandsTest, MapAnimPlaysOnceOrStaysByItsFlags) {
  struct Case {
    const char* line;
    bool skipping;
    int one_shots;     // in the event's list
    BlendMode blend;   // of the one-shot
    int waits;         // -1: no wait
    std::vector<std::string> low, high;
  };
  const std::vector<std::string> none;
  const std::vector<std::string> warp_at{"Warp@3,4"};
  // The field after the position scales the wait: "2.0" turns 480 ms into 960 ms, and leaving it
  // empty keeps the normal length while flags follow. With both "blend" and "multiply" given,
  // additive blending is expected whichever comes last.
  const Case cases[] = {
      {"map_anim;Warp;3,4", false, 1, BlendMode::NONE, kWarpWait, none, none},
      {"map_anim;Warp;3,4;2.0", false, 1, BlendMode::NONE, 2 * kWarpWait, none, none},
      {"map_anim;Warp;3,4;;no_block", false, 1, BlendMode::NONE, -1, none, none},
      {"map_anim;Warp;3,4", true, 1, BlendMode::NONE, -1, none, none},
      {"map_anim;Warp;3,4;;multiply", false, 1, BlendMode::BLEND_RGB_MULT, kWarpWait, none, none},
      {"map_anim;Warp;3,4;;blend;multiply", false, 1, BlendMode::BLEND_RGB_ADD, kWarpWait, none, none},
      // "overlay" only chooses the permanent list.
      {"map_anim;Warp;3,4;;overlay", false, 1, BlendMode::NONE, kWarpWait, none, none},
      {"map_anim;Warp;3,4;;permanent", false, 0, BlendMode::NONE, -1, warp_at, none},
      {"map_anim;Warp;3,4;;permanent;overlay", false, 0, BlendMode::NONE, -1, none, warp_at},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The tilemap outlives each row, so both lists are emptied first. Otherwise the
    // "permanent;overlay" row would still find the "Warp@3,4" that the row before it left in the
    // low list.
    g.tilemap()->animations = Value::list();
    g.tilemap()->high_animations = Value::list();
    auto event = make("");
    // Set before the command runs, because skipping decides whether it waits. The one-shot is
    // still expected in the event's list; only the wait is dropped.
    event->do_skip = c.skipping;
    run(*event, c.line);
    // Fatal on a mismatch, since the first element is read next.
    ASSERT_EQ(static_cast<int>(event->animations.size()), c.one_shots);
    // Permanent rows leave the event's list empty, so there is no element to look at and their
    // blend value is not compared.
    if (c.one_shots) {
      EXPECT_EQ(event->animations[0]->tint, c.blend);
      EXPECT_EQ(event->animations[0]->xy_pos, Vec2(3, 4));
    }
    EXPECT_EQ(held_for(*event), c.waits);
    EXPECT_EQ(low(), c.low);
    EXPECT_EQ(high(), c.high);
  }
}

TEST_F(MapAnimCommandsTest, AOneShotIsDrawnAtItsTileUntilItEnds) {
  auto event = make("");
  run(*event, "map_anim;Warp;2.5,4");
  ASSERT_EQ(event->animations.size(), 1u);
  // Refers to an animation held by the event, so its position is read before the loop below
  // empties that list.
  const MapAnimation& warp = *event->animations[0];
  // Centred on the tile: 2.5 * 16 + 8 minus half the frame.
  EXPECT_EQ(warp.position.x, 48 - warp.width / 2);
  Surface screen = engine::create_surface({240, 160});
  // The limit of 200 draws keeps an animation that never ends from hanging the test. The loop
  // stops for either reason, and the check after it tells which one it was.
  for (int drawn = 0; drawn < 200 && !event->animations.empty(); ++drawn) {
    frame();
    event->draw(screen);
  }
  EXPECT_TRUE(event->animations.empty());
}

// The fourth frame of a one-shot "Warp" on tile (2, 3), added over the
// "multiply" look to show the blend wins, on a fresh patterned screen.
TEST_F(MapAnimCommandsTest, GoldenOneShotFrame) {
  auto event = make("");
  run(*event, "map_anim;Warp;2,3;;blend;multiply;no_block");
  ASSERT_EQ(event->animations.size(), 1u);
  Surface screen;
  for (int drawn = 0; drawn < 4; ++drawn) {
    // A new surface for each draw, because additive blending onto the previous result would
    // brighten the picture with every pass.
    screen = engine::create_surface({240, 160});
    // An 8-pixel checkerboard gives the blend two base colours to act on: the square at (0, 0) is
    // the lighter one, and (8, 0) gives 1 % 2 and so the darker one.
    for (int y = 0; y < 160; y += 8)
      for (int x = 0; x < 240; x += 8)
        engine::fill(screen, ((x + y) / 8) % 2 ? engine::Color{40, 40, 96, 255} : engine::Color{72, 72, 128, 255},
                     engine::Rect{x, y, 8, 8});
    // Drawing comes before the 60 ms step, so the four draws start at once and lie one animation
    // frame apart. The surface of the last draw is what gets compared.
    event->draw(screen);
    frame(60);
  }
  EXPECT_GOLDEN(screen, "map_anim_one_shot_frame");
}

// Two equal entries, one on another tile and one in the overlay list show that removal goes by
// nid, tile and list together, and that it doesn't stop at the first match.
TEST_F(MapAnimCommandsTest, RemoveMapAnimTakesEveryMatchFromTheChosenList) {
  auto event = make("");
  for (const char* line : {"map_anim;Warp;3,4;;permanent", "map_anim;Warp;3,4;;permanent",
                           "map_anim;Warp;5,5;;permanent", "map_anim;Warp;3,4;;permanent;overlay"})
    run(*event, line);
  // A one-shot on the very tile being cleared, to show that removal works on the tilemap's lists
  // and not on the event's.
  run(*event, "map_anim;Warp;3,4;;no_block");
  run(*event, "remove_map_anim;Warp;3,4");
  EXPECT_EQ(low(), (std::vector<std::string>{"Warp@5,5"}));
  EXPECT_EQ(high(), (std::vector<std::string>{"Warp@3,4"}));
  EXPECT_EQ(event->animations.size(), 1u) << "one-shots are untouched";
  run(*event, "remove_map_anim;Warp;3,4;overlay");
  EXPECT_TRUE(high().empty());
  // No entry lies on (9, 9): a removal without a match leaves the list as it was.
  run(*event, "remove_map_anim;Warp;9,9");
  EXPECT_EQ(low(), (std::vector<std::string>{"Warp@5,5"}));
}

TEST_F(MapAnimCommandsTest, UnitAnimationsStayOnTheSpriteOrPlayOnceAtTheTile) {
  auto event = make("");
  run(*event, "add_unit_map_anim;Warp;Alden;;permanent");
  // Adding the same nid again, even with another blend, must still leave a single "Warp" on the
  // sprite.
  run(*event, "add_unit_map_anim;Warp;Alden;;permanent;blend");
  EXPECT_EQ(on_sprite("Alden"), (std::vector<std::string>{"Warp"}));
  EXPECT_EQ(held_for(*event), -1);
  run(*event, "remove_unit_map_anim;Warp;Alden");
  EXPECT_TRUE(on_sprite("Alden").empty());

  // Without "permanent" the animation goes to the event's list at the unit's tile, and the event
  // waits for it as with map_anim.
  run(*event, "add_unit_map_anim;Warp;Alden;;blend");
  ASSERT_EQ(event->animations.size(), 1u);
  const Point alden = *g.get_unit("Alden")->position;
  EXPECT_EQ(event->animations[0]->xy_pos, Vec2(alden.x, alden.y));
  EXPECT_EQ(event->animations[0]->tint, BlendMode::BLEND_RGB_ADD);
  EXPECT_EQ(held_for(*event), kWarpWait);

  // Off the map: nothing to see and nothing to wait for.
  auto off = make("");
  // "immediate" takes the unit off within this one command, and the assertion below confirms it
  // before the real check. The separate event starts with an empty list and no wait left over from
  // Alden's animation.
  run(*off, "remove_unit;Brisa;immediate");
  ASSERT_FALSE(g.get_unit("Brisa")->position);
  run(*off, "add_unit_map_anim;Warp;Brisa");
  EXPECT_TRUE(off->animations.empty());
  EXPECT_EQ(held_for(*off), -1);
}

TEST_F(MapAnimCommandsTest, WhatCannotBeFoundIsLoggedAndNothingWaits) {
  struct Case {
    const char* line;
    LogLevel level;
    const char* message;
  };
  // A position that can't be resolved, malformed like "3,x" or an unknown name, is a warning; an
  // unknown animation or unit is an error.
  const Case cases[] = {
      {"map_anim;Warp;3,x", LogLevel::Warning, "map_anim: Could not find position 3,x"},
      {"map_anim;Warp;Nowhere", LogLevel::Warning, "map_anim: Could not find position Nowhere"},
      {"map_anim;Glow;3,4", LogLevel::Error, "map_anim: Could not find map animation Glow"},
      {"remove_map_anim;Warp;Nowhere", LogLevel::Warning, "remove_map_anim: Could not find position Nowhere"},
      {"add_unit_map_anim;Glow;Alden", LogLevel::Error, "add_unit_map_anim: Could not find map animation Glow"},
      {"add_unit_map_anim;Warp;Nobody", LogLevel::Error, "add_unit_map_anim: Could not find unit Nobody"},
      {"remove_unit_map_anim;Warp;Nobody", LogLevel::Error, "remove_unit_map_anim: Could not find unit Nobody"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Created anew for each row and before the command runs, so a message from an earlier row
    // can't satisfy the check.
    test::LogCapture log;
    auto event = make("");
    run(*event, c.line);
    EXPECT_TRUE(logged(log, c.level, c.message));
    EXPECT_TRUE(event->animations.empty());
    EXPECT_EQ(held_for(*event), -1);
    EXPECT_TRUE(low().empty());
  }
}

// Answers an expression with the position it is evaluated at.
class PositionEcho final : public ConditionEvaluator {
 public:
  // The expression text is ignored, so "{eval:position}" and "{eval:x}" both show only which
  // position was handed in: (17, 1) answers "17/1". Without a position the answer is an empty
  // Value.
  Value evaluate(std::string_view, const ConditionArgs& args) override {
    return args.position ? Value(std::to_string(args.position->x) + "/" + std::to_string(args.position->y)) : Value();
  }
};

TEST_F(MapAnimCommandsTest, SetPositionIsWhatLaterPhrasesRead) {
  // Has to be in place before update(), which is when the phrases are evaluated. Ownership passes
  // to the conditions module.
  conditions::install_evaluator(std::make_unique<PositionEcho>());
  // Each level_var takes its name from the evaluated phrase, so `ran` records the position in
  // force at that moment: first Vesk's tile, then the tile given as coordinates.
  auto event = make("set_position;Vesk\nlevel_var;{eval:position};1\nset_position;3,4\nlevel_var;{eval:x};1");
  event->update();
  EXPECT_EQ(ran, (std::vector<std::string>{"17/1", "3/4"}));
  // The last position must agree in three places: the event's field, the arguments given to
  // evaluations, and the saved data, the latter two as a tuple.
  EXPECT_EQ(event->position, (Point{3, 4}));
  EXPECT_EQ(event->local_args().get(Value("position")), Value::tuple({Value(3), Value(4)}));
  EXPECT_EQ(event->save().get(Value("position")), Value::tuple({Value(3), Value(4)}));
}

}  // namespace
}  // namespace qv
