// `game` as condition texts and scripts see it on the demo's Prologue: every
// member the scripts are told they may read, the variables and the memory
// read live and written through to the engine's own stores, and the unit,
// party, level and record queries answering as the engine does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game/game_state.h"
#include "engine/objects/party_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/phase_controller.h"
#include "engine/rules/support_controller.h"
#include "engine/rules/support_pair.h"
#include "engine/actions/action_log.h"
#include "engine/game/controller_factory.h"
#include "engine/game/controllers/ai_driver.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/map/boundary_interface.h"
#include "engine/map/camera.h"
#include "engine/map/level_view_factory.h"
#include "prologue_conditions.h"

namespace qv {
namespace {

using GameView = test::PrologueConditions;

TEST_F(GameView, EveryMemberScriptsReadIsThere) {
  // What conditions, equations, text evaluations, code-flavoured scripts
  // and custom components are told they may read of `game`.
  const std::vector<std::string> names = {
      // fields and live stores
      "playtime", "turncount", "current_save_slot", "game_vars", "level_vars", "memory", "alerts", "exp_instance",
      "mana_instance", "unlocked_lore", "already_triggered_events", "market_items", "base_convos", "talk_options",
      "talk_hidden", "roam_info",
      // level, map, party, mode
      "level", "level_nid", "tilemap", "current_party", "party", "parties", "teams", "current_mode", "mode",
      "rng_mode",
      // registries and lookups
      "units", "unit_registry", "item_registry", "skill_registry", "region_registry", "get_unit", "get_item",
      "get_skill", "get_region", "get_party", "check_for_region", "get_region_under_pos", "get_ai_group",
      "ai_group_active", "get_data", "get_terrain_nid", "get_current_fog_info",
      // controllers
      "board", "target_system", "path_system", "query_engine", "records", "phase", "state", "equations", "movement",
      "initiative", "supports", "action_log", "combat_instance", "ai", "death", "events", "dialog_log",
      "speak_styles", "overworld_controller", "overworld_registry", "map_sprite_registry",
      // the shown map's presentation
      "cursor", "camera", "highlight", "boundary", "map_view", "ui_view", "bg_tilemap",
      // unit and party queries
      "get_all_units", "get_player_units", "get_enemy_units", "get_enemy1_units", "get_enemy2_units",
      "get_other_units", "get_team_units", "get_units_in_ai_group", "get_travelers",
      "get_player_units_and_travelers", "get_all_player_units", "get_all_units_in_party", "get_units_in_party",
      "get_rescuer", "get_rescuers_position", "check_dead", "check_alive", "get_money", "set_money", "get_bexp",
      "set_bexp", "inc_bexp", "is_roam", "set_roam", "get_roam_unit", "set_roam_unit", "clear_roam_unit",
      "get_all_formation_spots", "get_open_formation_spots", "get_next_formation_spot",
      // random draws
      "get_random", "get_random_float", "get_random_choice", "get_random_weighted_choice",
      // lifecycle and map presence
      "is_displaying_overworld", "on_alter_game_state", "load_states", "build_new", "sweep", "generic", "clean_up",
      "start_level", "arrive", "leave", "full_register", "register_unit", "register_item", "register_region", "save",
      "load"};
  for (const std::string& name : names)
    EXPECT_EQ(evaluate("hasattr(type(game), '" + name + "')"), Value(true)) << "game." << name << " is missing";
}

TEST_F(GameView, VariablesReadLiveAndWritesReachTheEngineStores) {
  g.game_vars.set("Seen", Value(true));
  g.level_vars.set("x", Value(1));
  g.game_vars.set("list", Value::list({Value(1)}));
  const test::TextCase reads[] = {
      {"game.game_vars['Seen']", Value(true)},
      {"game.game_vars.get('Seen')", Value(true)},
      {"game.level_vars['x'] == 1", Value(true)},
      {"game.level_vars['never set']", Value(0)},
      {"game.level_vars.get('never set')", Value()},
      {"game.level_vars.get('never set', 5)", Value(5)},
      {"'x' in game.level_vars, 'y' in game.level_vars, len(game.level_vars)",
       Value::tuple({Value(true), Value(false), Value(1)})},
      {"'_random_seed' in game.game_vars.keys()", Value(true)},
      {"game.memory.get('never written')", Value()},
  };
  for (const test::TextCase& c : reads) EXPECT_EQ(evaluate(c.text), c.expected) << c.text;

  // Writes land in the engine's stores, nested lists included.
  evaluate("game.level_vars.__setitem__('x', game.level_vars['x'] + 1)");
  EXPECT_EQ(g.level_vars.get("x"), Value(2));
  evaluate("game.game_vars['list'].append(2)");
  EXPECT_EQ(g.game_vars.get("list"), Value::list({Value(1), Value(2)}));
  evaluate("game.memory.__setitem__('next_state', 'free')");
  EXPECT_EQ(g.memory().get("next_state"), Value("free"));
  evaluate("game.game_vars.pop('Seen')");
  EXPECT_FALSE(g.game_vars.contains("Seen"));

  // The store refuses what is not plain data, and changes nothing.
  EXPECT_NE(error_of("game.game_vars.__setitem__('u', game.get_unit('Alden'))")
                .find("Cannot put object of type"),
            std::string::npos);
  EXPECT_FALSE(g.game_vars.contains("u"));

  // The end of the level empties the store the view reads.
  g.sweep();
  EXPECT_EQ(evaluate("game.level_vars['x']"), Value(0));
}

TEST_F(GameView, QueriesAnswerAsTheEngineDoes) {
  const auto count = [](const auto& units) { return Value(static_cast<std::int64_t>(units.size())); };
  const test::TextCase cases[] = {
      {"len(game.get_all_units())", count(g.get_all_units())},
      {"len(game.get_all_units(False))", count(g.get_all_units(false))},
      {"len(game.get_player_units())", count(g.get_player_units())},
      {"len(game.get_enemy_units())", count(g.get_enemy_units())},
      {"len(game.get_team_units('player'))", count(g.get_team_units("player"))},
      {"len(game.get_units_in_party())", count(g.get_units_in_party())},
      {"all(u.position for u in game.get_all_units())", Value(true)},
      {"game.get_unit('Alden') in game.get_all_units()", Value(true)},
      {"game.get_unit((1, 2)), game.get_unit('')", Value::tuple({Value(), Value()})},
      {"game.level.nid, game.level_nid, game.level.name == game.level.name", Value::tuple({Value("0"), Value("0"), Value(true)})},
      {"game.tilemap.width == game.level.tilemap.width > 0", Value(true)},
      {"game.current_party == game.party.nid == game.get_party().nid", Value(true)},
      {"game.current_party in game.parties", Value(true)},
      {"game.teams['player'].nid", Value("player")},
      {"game.current_mode.nid == game.mode.nid", Value(true)},
      {"game.rng_mode != ''", Value(true)},
      {"game.turncount == " + std::to_string(g.turncount), Value(true)},
      {"game.records.get_kills('Alden'), game.records.get_damage('Alden')", Value::tuple({Value(0), Value(0)})},
      {"game.phase.get_current()", Value(g.phase->get_current())},
      {"game.check_alive('Alden'), game.check_dead('Alden')", Value::tuple({Value(true), Value(false)})},
      {"game.get_rescuers_position(game.get_unit('Alden'))", Value()},
      {"game.get_data('no such table')", Value()},
      {"game.get_terrain_nid(game.get_unit('Alden').position) == game.tilemap.get_terrain(game.get_unit('Alden').position)",
       Value(true)},
      {"game.equations.get('no such equation', game.get_unit('Alden'))", Value(0)},
      {"game.roam_info.roam", Value(g.roam_info.roam)},
      {"game.get_money() == game.party.money", Value(true)},
      {"all(p.nid == n for n, p in game.supports.support_pairs.items())", Value(true)},
      {"game.supports.get_pair('no such pair')", Value()},
      {"game.movement.is_moving(game.get_unit('Alden')), game.movement.check_if_occupied_in_future((0, 0))",
       Value::tuple({Value(false), Value()})},
  };
  for (const test::TextCase& c : cases) EXPECT_EQ(evaluate(c.text), c.expected) << c.text;
  // Setting through the view is the engine's own change.
  evaluate("game.set_money(1234)");
  EXPECT_EQ(g.get_money(), 1234);
  evaluate("game.party.__setattr__('bexp', 7)");
  EXPECT_EQ(g.get_bexp(), 7);
  evaluate("game.supports.create_pair('Alden | Brisa').increment_points(5)");
  ASSERT_NE(g.supports->get_pair("Alden | Brisa"), nullptr);
  EXPECT_EQ(g.supports->get_pair("Alden | Brisa")->points, 5);
  EXPECT_EQ(evaluate("game.supports.get('Alden', 'Brisa').points"), Value(5));
}

// The Prologue shown through the engine's own level presentation: the real
// camera, level cursor, highlights, threat grids, map view and HUD.
class GameViewOnTheMap : public test::PrologueConditions {
 protected:
  void SetUp() override {
    PrologueConditions::SetUp();
    install_controller_factory(std::make_unique<test::LevelViewFactory>());
    g.start_level("0");
  }
  void TearDown() override {
    install_controller_factory(nullptr);
    PrologueConditions::TearDown();
  }
};

TEST_F(GameViewOnTheMap, ConditionsReadAndMoveThePresentationLive) {
  const Point alden = *g.get_unit("Alden")->position;
  const std::string alden_tile = "(" + std::to_string(alden.x) + ", " + std::to_string(alden.y) + ")";
  // A view a script keeps across a new level reads the new level's pieces.
  const std::string kept = "__import__('sys').qv_kept_views";
  evaluate("setattr(__import__('sys'), 'qv_kept_views', (game.cursor, game.camera))");
  g.start_level("0");

  evaluate("game.cursor.set_pos(" + alden_tile + ")");
  ASSERT_NE(g.cursor, nullptr);
  EXPECT_EQ(g.cursor->get_position(), alden);
  const test::TextCase cases[] = {
      {kept + "[0].position == game.cursor.position == " + alden_tile, Value(true)},
      {"game.cursor.get_hover().nid", Value("Alden")},
      {"game.cursor.cur_unit", Value()},
      {"game.boundary.frozen", Value(false)},
      {"game.ai.do_skip, game.ai.unit", Value::tuple({Value(false), Value()})},
      {"len(game.combat_instance), bool(game.combat_instance)", Value::tuple({Value(0), Value(false)})},
      {"game.map_view.shows_overworld, game.is_displaying_overworld()", Value::tuple({Value(false), Value(false)})},
      {"game.action_log.action_index == len(game.action_log.actions) - 1", Value(true)},
      {"game.action_log.is_recording()", Value(true)},
      {"game.speak_styles.get('no such style')", Value()},
      {"game.bg_tilemap is None or game.bg_tilemap.width > 0", Value(true)},
      {"len(game.map_sprite_registry) >= 0", Value(true)},
      {"all(o.nid == n for n, o in game.overworld_registry.items())", Value(true)},
  };
  for (const test::TextCase& c : cases) EXPECT_EQ(evaluate(c.text), c.expected) << c.text;

  // Writes land in the engine's pieces.
  evaluate("game.cursor.__setattr__('cur_unit', game.get_unit('Alden'))");
  EXPECT_EQ(g.cursor->cur_unit(), g.get_unit("Alden"));
  evaluate("game.boundary.__setattr__('frozen', True)");
  EXPECT_TRUE(dynamic_cast<BoundaryInterface&>(*g.boundary).frozen);
  evaluate("game.ai.skip()");
  EXPECT_TRUE(g.ai->do_skip);
  auto& camera = dynamic_cast<Camera&>(*g.camera);
  evaluate(kept + "[1].force_center(0, 0)");
  evaluate("delattr(__import__('sys'), 'qv_kept_views')");
  EXPECT_EQ(evaluate("game.camera.at_rest(), game.camera.get_x(), game.camera.get_y()"),
            Value::tuple({Value(true), Value(camera.get_x()), Value(camera.get_y())}));
  EXPECT_EQ(camera.get_x(), 0.0);

  // What a piece does not offer, or a position that is not one, is an error
  // the script sees.
  EXPECT_NE(error_of("game.cursor.set_pos(None)"), "(no error)");
  EXPECT_NE(error_of("game.combat_instance[0]"), "(no error)");
  EXPECT_NE(error_of("game.overworld_controller.next_level"), "(no error)");
}

TEST_F(GameView, TheStandInsAnswerAndTheSaveRoundTrips) {
  // Without a presentation of the engine's own, the stand-ins answer what
  // they keep and refuse what only the engine's pieces do.
  EXPECT_EQ(evaluate("game.cursor.position, game.cursor.get_hover()"), Value::tuple({Value(), Value()}));
  EXPECT_NE(error_of("game.camera.at_rest()"), "(no error)");
  EXPECT_EQ(evaluate("game.death.update() in (True, False)"), Value(true));
  EXPECT_EQ(evaluate("game.events.trigger('turn_change')"), Value(false));
  evaluate("game.dialog_log.append(('Alden', 'Hold there'))");
  evaluate("game.dialog_log.pop()");

  // A save taken by a script loads back: the variables come back with it.
  g.game_vars.set("Saved", Value(3));
  evaluate("setattr(__import__('sys'), 'qv_saved_game', game.save())");
  g.game_vars.set("Saved", Value(4));
  evaluate("game.load(__import__('sys').qv_saved_game)");
  evaluate("delattr(__import__('sys'), 'qv_saved_game')");
  EXPECT_EQ(g.game_vars.get("Saved"), Value(3));
  EXPECT_EQ(g.level_nid(), std::optional<NID>("0"));
  EXPECT_NE(error_of("game.load({'no': 'save'})"), "(no error)");
}

}  // namespace
}  // namespace qv
