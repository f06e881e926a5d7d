// One whole computer phase played headless: a generated 32 x 32 map with
// forests and walls, 40 enemies of mixed presets (ten of them one AI
// group) against 10 player units, two weapons each, fixed combat figures.
// Every enemy decides with no time limit, its walk is finished at once and
// its strike goes through the stand-in hand-over. The board is put back
// between iterations, outside the timing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/database/component_registry.h"
#include "data/database/database.h"
#include "data/serialization/serialization_version.h"
#include "engine/ai/ai_controller.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/turn_actions.h"
#include "engine/combat/combat_controller.h"
#include "engine/combat/combat_interaction.h"
#include "engine/board/game_board.h"
#include "engine/component_system/native_components.h"
#include "engine/game/game_state.h"
#include "engine/movement/movement_system.h"
#include "engine/objects/ai_group_object.h"
#include "engine/objects/item_object.h"
#include "engine/objects/level_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/frame_time.h"
#include "engine/rules/combat_calcs.h"
#include "utilities/logging.h"
#include "support/source_dir.h"

namespace {

// The placement formulas in Battlefield are fitted to these sizes: enemies stand ten to a row, so
// 40 of them fill y 18 to 28, and both sides reach x = 28 at most, inside the 32 columns.
constexpr int kSize = 32;
constexpr int kEnemies = 40;
constexpr int kPlayers = 10;

// Every strike: 6 damage at 80 hit, no crit, one attack; everyone counters.
class FixedFigures final : public qv::CombatCalcs {
 public:
  std::optional<int> compute_damage(qv::UnitObject&, qv::UnitObject&, qv::ItemObject* item, qv::ItemObject*,
                                    std::string_view, qv::AttackInfo, bool, bool) const override {
    // Without an item there is no figure at all, which is different from a figure of 0. Hit
    // follows the same rule, while crit and the attack counts ignore the item.
    return item ? std::optional<int>(6) : std::nullopt;
  }
  std::optional<int> compute_hit(qv::UnitObject&, qv::UnitObject&, qv::ItemObject* item, qv::ItemObject*,
                                 std::string_view, qv::AttackInfo, bool) const override {
    return item ? std::optional<int>(80) : std::nullopt;
  }
  std::optional<int> compute_crit(qv::UnitObject&, qv::UnitObject&, qv::ItemObject*, qv::ItemObject*,
                                  std::string_view, qv::AttackInfo) const override {
    return 0;
  }
  std::optional<int> compute_attack_phases(qv::UnitObject&, qv::UnitObject*, qv::ItemObject*, qv::ItemObject*,
                                           std::string_view, qv::AttackInfo) const override {
    return 1;
  }
  std::optional<int> compute_multiattacks(qv::UnitObject&, qv::UnitObject*, qv::ItemObject*, std::string_view,
                                          qv::AttackInfo) const override {
    return 1;
  }
  bool can_counterattack(qv::UnitObject&, qv::ItemObject*, qv::UnitObject&, qv::ItemObject*) const override {
    return true;
  }
};

// Builds an item from registered components, registers it with the game and puts it in the unit's
// inventory. It does not equip it; the returned pointer lets the caller do that.
std::shared_ptr<qv::ItemObject> weapon(qv::UnitObject& unit, const std::string& name, int min_range, int max_range) {
  std::vector<std::shared_ptr<qv::ItemComponent>> parts;
  const auto add = [&](const char* nid, qv::Value value) {
    // The lookup result is used unchecked, so the native components must be registered before the
    // first call and each nid must exist there.
    parts.push_back(std::static_pointer_cast<qv::ItemComponent>(qv::get_item_components().find(nid)->make(value)));
  };
  add("weapon", qv::Value());
  add("target_enemy", qv::Value());
  add("min_range", qv::Value(min_range));
  add("max_range", qv::Value(max_range));
  add("damage", qv::Value(6));
  auto item = std::make_shared<qv::ItemObject>(name, name, "", std::nullopt, qv::Point{},
                                               qv::Data<qv::ItemComponent>(parts));
  // The components were made before the item existed, so they learn their owner here, before the
  // item is registered or handed to the unit.
  item->point_components_at(item.get());
  qv::game().register_item(item);
  unit.add_item(item);
  return item;
}

// The AI's decisions are measured, not the fights: a strike only marks its
// striker as having attacked, and nobody is hurt.
class MarkingInteraction final : public qv::CombatInteraction {
 public:
  void start_combat(const std::shared_ptr<qv::UnitObject>& unit, qv::Point, const std::shared_ptr<qv::ItemObject>&,
                    bool, bool) override {
    qv::action::apply(std::make_shared<qv::HasAttacked>(unit));
  }
  // A null controller means there is no fight to step through afterwards.
  std::unique_ptr<qv::CombatController> engage(const std::shared_ptr<qv::UnitObject>&,
                                               const std::vector<std::vector<qv::Point>>&,
                                               const std::shared_ptr<qv::ItemObject>&) override {
    return nullptr;
  }
};

// Owns what the benchmark reuses between iterations: the constructor builds the level once in the
// global game state, play_phase moves the units, and put_back returns them to the tiles recorded
// in starts.
struct Battlefield {
  struct Start {
    std::shared_ptr<qv::UnitObject> unit;
    qv::Point pos;
  };
  // In order of creation, enemies first and then players. play_phase takes its turns in this
  // order.
  std::vector<Start> starts;
  std::shared_ptr<qv::AIGroupObject> group;
  // Shared with the engine as its time source, so engine time moves only when finish_moves
  // advances it.
  std::shared_ptr<qv::engine::ManualTimeSource> clock = std::make_shared<qv::engine::ManualTimeSource>(1000);
  std::unique_ptr<qv::AIController> ai;

  Battlefield() {
    qv::LogSink previous = qv::set_log_sink([](const qv::LogRecord&) {});
    qv::register_native_components();
    qv::db().load(std::filesystem::path(bench_source_dir()) / "demo.qvproj", qv::CURRENT_SERIALIZATION_VERSION);
    qv::install_combat_calcs(std::make_unique<FixedFigures>());
    qv::engine::set_time_source(clock);
    qv::engine::update_time();
    qv::GameState& g = qv::game();
    g.build_new();
    auto map = std::make_shared<qv::TileMapObject>();
    map->nid = "bench_map";
    map->width = kSize;
    map->height = kSize;
    auto layer = std::make_unique<qv::LayerObject>("base", false, *map);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // Wall columns stand at x = 4, 12, 20 and 28, with a gap in every sixth row (y = 0, 6, 12
        // and so on) so that units can cross. A wall wins over a forest: (4, 9) gives 28 + 27 =
        // 55, a multiple of 11, yet stays a wall.
        const bool wall = x % 8 == 4 && y % 6 != 0;
        const bool forest = (x * 7 + y * 3) % 11 == 0;
        layer->terrain[{x, y}] = wall ? "Wall" : forest ? "Forest" : "Plains";
      }
    map->layers.push_back(std::move(layer));
    g.build_level_from_scratch("bench", map);
    // The board is made from the level's tilemap, so the level has to be built first.
    g.board = std::make_unique<qv::GameBoard>(*g.tilemap());
    group = std::make_shared<qv::AIGroupObject>();
    group->nid = "horde";
    group->trigger_threshold = 3;
    g.level()->ai_groups.push_back(group);
    const char* presets[] = {"Pursue", "Attack", "Guard", "Pursue", "Attack"};
    for (int i = 0; i < kEnemies; ++i) {
      // Odd enemies stand one tile lower, which staggers each row. Enemy 13 gets x = 3 * 3 + 1 =
      // 10 and y = 18 + 3 + 1 = 22.
      const qv::Point pos{(i % 10) * 3 + 1, 18 + (i / 10) * 3 + (i % 2)};
      auto unit = add_unit("E" + std::to_string(i), "enemy", pos);
      // Pursue and Attack appear twice in the five presets, so the 40 enemies split into 16, 16
      // and 8 Guard. The group of the first ten mixes all three.
      unit->ai = presets[i % 5];
      if (i < 10) unit->ai_group = "horde";
    }
    for (int i = 0; i < kPlayers; ++i) add_unit("P" + std::to_string(i), "player", {i * 3 + 1, 4 + (i % 3) * 2});
    g.interaction = std::make_unique<MarkingInteraction>();
    ai = std::make_unique<qv::AIController>(g);
    qv::set_log_sink(std::move(previous));
  }

  std::shared_ptr<qv::UnitObject> add_unit(const std::string& nid, const std::string& team, qv::Point pos) {
    qv::GameState& g = qv::game();
    auto unit = std::make_shared<qv::UnitObject>(nid);
    unit->team = team;
    unit->klass = "Lord";
    unit->stats.set("HP", 20);
    unit->stats.set("MOV", 5);
    g.register_unit(unit);
    unit->set_hp(20);
    weapon(*unit, "Blade", 1, 1);
    // The unit carries both weapons but starts with the range 1 to 2 one equipped.
    unit->equip(weapon(*unit, "Spear", 1, 2));
    g.arrive(*unit, pos);
    starts.push_back({unit, pos});
    return unit;
  }

  void put_back() {
    qv::GameState& g = qv::game();
    for (const Start& start : starts) {
      // A unit without a position is not on the board, so there is nothing to leave.
      if (start.unit->position) g.leave(*start.unit);
      start.unit->reset();
      // Refilled after the reset, since the last phase may have used up the movement.
      start.unit->set_movement_left(start.unit->get_movement());
      g.arrive(*start.unit, start.pos);
    }
    // The group's state outlives a phase, so it is emptied and put back to sleep; otherwise later
    // iterations would start with it already woken.
    group->clear();
    group->active = false;
  }

  void finish_moves() {
    qv::GameState& g = qv::game();
    // Each pass adds a second of engine time, and the time must be updated before the movement
    // system reads it. The cap of 100 passes keeps a walk that never ends from hanging the
    // benchmark.
    for (int guard = 0; guard < 100 && g.movement && !g.movement->empty(); ++guard) {
      clock->advance(1000);
      qv::engine::update_time();
      g.movement->update();
    }
  }

  // The phase: each enemy in turn, units a ping woke again played again.
  int play_phase() {
    qv::GameState& g = qv::game();
    int turns = 0;
    // Passes repeat until one finds no enemy left to play, so a unit whose has_run_ai is cleared
    // behind the loop's current place is picked up in the next pass.
    for (bool again = true; again;) {
      again = false;
      for (const Start& start : starts) {
        qv::UnitObject& unit = *start.unit;
        if (unit.team != "enemy" || unit.has_run_ai || !unit.position) continue;
        ai->load_unit(start.unit);
        // One turn can take several acts, and each walk is finished before the next act so that it
        // starts from where the unit arrived.
        while (!ai->is_done()) {
          ai->act();
          finish_moves();
        }
        unit.has_run_ai = true;
        ai->reset();
        ++turns;
        again = true;
      }
    }
    return turns;
  }
};

void BM_EnemyPhase(benchmark::State& state) {
  // Static because the library may call this function several times while it settles the iteration
  // count; the setup then runs once, outside the timed loop.
  static Battlefield field;
  // The constructor gave the log back when it finished, so it is silenced again for the timed
  // phases.
  qv::LogSink previous = qv::set_log_sink([](const qv::LogRecord&) {});
  int turns = 0;
  for (auto _ : state) {
    turns = field.play_phase();
    state.PauseTiming();
    field.put_back();
    state.ResumeTiming();
  }
  qv::set_log_sink(std::move(previous));
  // This is the count from the last iteration, and the rate below multiplies it by the iterations
  // on the footing that each phase plays the same. With 50 turns, 10 iterations and 2 seconds, 500
  // / 2 = 250 turns a second, inverted to 0.004 seconds a turn.
  state.counters["unit_turns"] = turns;
  // Seconds per unit turn (the phase's time over its turns).
  state.counters["per_unit_turn"] = benchmark::Counter(static_cast<double>(turns) * state.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EnemyPhase)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
