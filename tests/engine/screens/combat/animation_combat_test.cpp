// The animated duel on the demo's Prologue, driven a 16 ms frame at a
// time: Alden strikes Vesk. The fighters are scripted stand-ins that strike
// a few frames into each pose, so the duel's own pacing, sides and commits
// are what is looked at.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/combat/battle_animation_stub.h"
#include "engine/combat/combat_controller.h"
#include "engine/board/target_system.h"
#include "engine/core/map_view_interfaces.h"
#include "engine/core/settings.h"
#include "engine/map/level_view.h"
#include "engine/hud/map_hud.h"
#include "engine/core/memory_objects.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/objects/tilemap_object.h"
#include "engine/game/controllers/triggers.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "data/database/database.h"
#include "harness/golden_image.h"
#include "harness/test_support.h"
#include "engine/screens/combat/animation_combat.h"
#include "engine/screens/growth/exp_state.h"
#include "engine/screens/growth/growth_registration.h"
#include "engine/screens/combat/battle_animation/battle_anim_registry.h"
#include "engine/screens/combat/battle_animation/battle_animation_player.h"
#include "engine/objects/team_object.h"
#include "data/resources/resources.h"
#include "harness/command_fixture.h"
#include "utilities/static_random.h"

namespace qv {
namespace {

// A fighter whose every pose strikes on its fourth update (a miss for
// "Miss") and ends four updates after it is resumed; `strikes` false
// leaves out the hit command.
class ScriptedFighter final : public test::BattleAnimationStub {
 public:
  ScriptedFighter(std::string unit_nid, bool strikes) : unit(std::move(unit_nid)), strikes(strikes) {}
  void pair(AnimationOwner& o, BattleAnimation*, bool r, int, int, std::optional<Point>, BattleAnimation*) override {
    owner = &o;
    right = r;
  }
  void start_anim(std::string_view pose) override {
    poses.emplace_back(pose);
    frame = 0;
    running = true;
    waiting = false;
  }
  bool has_pose(std::string_view pose) const override { return pose != "Skewer"; }
  void update() override {
    if (!running || waiting) return;
    ++frame;
    if (frame == 4 && strikes && owner) {
      waiting = true;
      if (poses.back() == "Miss") {
        owner->start_hit(true, true);
      } else {
        owner->shake();
        owner->start_hit();
      }
      return;
    }
    if (frame >= 8) running = false;
  }
  void resume() override { waiting = false; }
  bool done() const override { return !running; }
  bool can_proceed() const override { return waiting || !running; }
  void start_dying_animation() override { ++fallen; }

  std::string unit;
  bool strikes;
  AnimationOwner* owner = nullptr;
  bool right = false;
  std::vector<std::string> poses;
  int frame = 0;
  bool running = false;
  bool waiting = false;
  int fallen = 0;
};

// Hands each unit its own scripted fighter and remembers the speed asked.
class ScriptedMaker final : public BattleAnimationMaker {
 public:
  explicit ScriptedMaker(bool strikes) : strikes(strikes) {}
  std::unique_ptr<BattleAnimation> get_effect_anim(const EffectAnimation&, const std::string&, const Palette&,
                                                   UnitObject*, ItemObject*) override {
    return nullptr;
  }
  std::shared_ptr<BattleAnimation> get_battle_anim(UnitObject& unit, ItemObject*, int, const Klass*, bool, bool,
                                                   bool) override {
    auto& fighter = fighters[unit.nid];
    if (!fighter) fighter = std::make_shared<ScriptedFighter>(unit.nid, strikes);
    return fighter;
  }
  void set_battle_anim_speed(double speed) override { speeds.push_back(speed); }

  bool strikes;
  std::map<std::string, std::shared_ptr<ScriptedFighter>> fighters;
  std::vector<double> speeds;
};

class AnimationCombatTest : public test::CommandTest {
 protected:
  void TearDown() override {
    install_battle_animation_maker(nullptr);
    if (kept_platforms) resources().platforms = *kept_platforms;
    CommandTest::TearDown();
  }

  // Alden next to Vesk and the duel of his sword against her, its rolls
  // from combat stream state 42 under "Classic".
  void begin(bool strikes = true) {
    auto made = std::make_unique<ScriptedMaker>(strikes);
    maker = made.get();
    begin_with(std::move(made));
  }
  void begin_with(std::unique_ptr<BattleAnimationMaker> made) {
    events = &on_free_cursor();
    install_battle_animation_maker(std::move(made));
    alden = unit("Alden");
    vesk = unit("Vesk");
    const std::optional<Point> tile = g.target_system->get_nearest_open_tile(*alden, at("Vesk"));
    ASSERT_TRUE(tile);
    place("Alden", *tile);
    g.current_mode->rng_mode = "Classic";
    static_random::set_combat_random_state(42);
    duel = std::make_unique<AnimationCombat>(g, alden, alden->get_weapon(), vesk, vesk->get_weapon());
  }

  // Alden next to Vesk with the engine's registry of the demo's animations.
  // The engine's platforms are found as the game finds them.
  BattleAnimRegistry& begin_with_demo_animations() {
    kept_platforms = resources().platforms;
    resources().platforms = Resources::get_sprites(test::source_dir() / "assets" / "resources", "platforms");
    auto made = std::make_unique<BattleAnimRegistry>(game().services(), [this](const std::string& team) {
      const auto* held = g.teams.find(team);
      return held && *held ? (*held)->combat_variant_palette : std::nullopt;
    });
    BattleAnimRegistry& registry = *made;
    begin_with(std::move(made));
    return registry;
  }
  // The duel's picture on the frame its first strike lands (Alden's).
  Surface picture_at_first_strike() {
    for (int i = 0; i < 3000 && duel->step() != "hp_change"; ++i) {
      clock->advance(16);
      engine::update_time();
      if (duel->update()) break;
      duel->draw(surface);
    }
    EXPECT_EQ(duel->step(), "hp_change");
    Surface picture = engine::create_surface({240, 160});
    engine::fill(picture, {0, 0, 0, 255});
    duel->draw(picture);
    return picture;
  }

  // Steps the duel to its end; each step's name with the time it began.
  // The screens it asks for (the camera move, experience) are left queued.
  // `after_draw`, when given, looks at the duel after each drawn frame.
  std::vector<std::pair<std::string, std::int64_t>> run(int limit = 3000,
                                                        const std::function<void()>& after_draw = {}) {
    std::vector<std::pair<std::string, std::int64_t>> steps;
    for (int i = 0; i < limit; ++i) {
      clock->advance(16);
      engine::update_time();
      if (steps.empty() || steps.back().first != duel->step()) steps.emplace_back(duel->step(), engine::get_time());
      if (duel->update()) {
        steps.emplace_back("finished", engine::get_time());
        break;
      }
      duel->draw(surface);
      if (after_draw) after_draw();
    }
    return steps;
  }
  static std::int64_t lasted(const std::vector<std::pair<std::string, std::int64_t>>& steps,
                             const std::string& name) {
    for (std::size_t i = 0; i + 1 < steps.size(); ++i)
      if (steps[i].first == name) return steps[i + 1].second - steps[i].second;
    return -1;
  }
  ScriptedFighter& fighter(const std::string& nid) { return *maker->fighters.at(nid); }

  ScriptedMaker* maker = nullptr;
  test::RecordingEvents* events = nullptr;
  std::optional<SpritePaths> kept_platforms;
  std::shared_ptr<UnitObject> alden, vesk;
  std::unique_ptr<AnimationCombat> duel;
};

TEST_F(AnimationCombatTest, ThePlayersUnitStandsRightAndEachPhaseCommitsAtItsStrike) {
  begin();
  EXPECT_EQ(duel->right_unit(), alden);
  EXPECT_EQ(duel->left_unit(), vesk);
  const int vesk_hp = vesk->get_hp();
  const auto steps = run();
  ASSERT_EQ(steps.back().first, "finished");
  // Each wait ends on the first 16 ms frame past it.
  EXPECT_EQ(lasted(steps, "fade_in"), 256);
  EXPECT_EQ(lasted(steps, "entrance"), 176);
  EXPECT_EQ(lasted(steps, "init_pause"), 432);
  EXPECT_EQ(lasted(steps, "name_tags_out"), 176);
  // Alden opens with his pose; every strike took its phase's damage.
  ASSERT_FALSE(fighter("Alden").poses.empty());
  EXPECT_NE(fighter("Alden").poses.front(), "Miss");
  // Vesk's counter misses: with no hit points changed, her pose, waiting
  // after its hit, is let go on by the duel itself.
  const std::vector<std::string>& vesk_poses = fighter("Vesk").poses;
  EXPECT_NE(std::find(vesk_poses.begin(), vesk_poses.end(), "Miss"), vesk_poses.end());
  int dealt = 0;
  for (const PlaybackBrush* hit : duel->get_full_playback().get("damage_hit"))
    if (hit->unit("defender") == vesk.get()) dealt += hit->value("damage").is_number() ? int(hit->value("damage").as_number()) : 0;
  EXPECT_EQ(vesk->get_hp(), std::max(0, vesk_hp - dealt));
  EXPECT_EQ(fighter("Alden").right, true);
  EXPECT_EQ(fighter("Vesk").right, false);
  // The zoom: the whole screen at its start, nothing at Vesk's tile at its end.
  EXPECT_EQ(duel->build_viewbox(0), (duel::ViewBox{0, 0, 240, 160}));
  const duel::ViewBox closed = duel->build_viewbox(250);
  EXPECT_EQ(closed.width, 0);
  EXPECT_EQ(closed.height, 0);
  ASSERT_TRUE(g.camera);
  const Point tile = at("Vesk");
  EXPECT_EQ(closed.x, static_cast<int>((tile.x - g.camera->get_x() + 0.5) * 16));
  EXPECT_EQ(closed.y, static_cast<int>((tile.y - g.camera->get_y() + 0.5) * 16));
}

// The duel rolls as the instant combat does from state 42 under "Classic":
// Alden's hit takes 3, Vesk's counter misses, three draws are taken.
TEST_F(AnimationCombatTest, TheDuelEndsWithTheInstantCombatsHitPointsAndRolls) {
  begin();
  const auto steps = run();
  ASSERT_EQ(steps.back().first, "finished");
  EXPECT_EQ(alden->get_hp(), 18);
  EXPECT_EQ(vesk->get_hp(), 30);
  EXPECT_EQ(static_random::get_combat_random_state(), 1000676753);
}

// Alden's plain hit opens the duel. With "boss_crit" on, a hit that fells
// the boss Vesk plays as a critical; one she survives, or any hit with the
// constant off, plays the plain attack.
TEST_F(AnimationCombatTest, AKillingHitOnTheBossPlaysTheCriticalPoseWhenAsked) {
  Constant* boss_crit = db().constants.get("boss_crit");
  ASSERT_NE(boss_crit, nullptr);
  const Value kept = boss_crit->value;
  struct Row {
    bool on;
    int vesk_hp;
    const char* pose;
  };
  const Row rows[] = {{true, 3, "Critical"}, {false, 3, "Attack"}, {true, 33, "Attack"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.on ? "on, " : "off, ") + std::to_string(row.vesk_hp) + " HP");
    boss_crit->set_value(Value(row.on));
    duel.reset();
    begin();
    vesk->set_hp(row.vesk_hp);
    duel = std::make_unique<AnimationCombat>(g, alden, alden->get_weapon(), vesk, vesk->get_weapon());
    const auto steps = run();
    ASSERT_EQ(steps.back().first, "finished");
    ASSERT_FALSE(fighter("Alden").poses.empty());
    EXPECT_EQ(fighter("Alden").poses.front(), row.pose);
    EXPECT_EQ(duel->get_full_playback().get("mark_crit").size(), 0U) << "the hit itself is plain";
    EXPECT_EQ(vesk->get_hp(), row.vesk_hp - 3);
  }
  boss_crit->set_value(kept);
}

// Alden's hit fells Vesk at 3 HP. A "combat_death" event that would run
// holds her fall until it was started; with none, she falls at the strike.
TEST_F(AnimationCombatTest, AWaitingDeathEventHoldsTheFallUntilItRan) {
  for (const bool waits : {true, false}) {
    SCOPED_TRACE(waits ? "an event waits" : "no event");
    duel.reset();
    begin();
    vesk->set_hp(3);
    int asked = 0;
    duel = std::make_unique<AnimationCombat>(
        g, alden, alden->get_weapon(), vesk, vesk->get_weapon(), std::vector<std::string>{}, 1, false,
        [&](const EventTrigger& trigger) {
          ++asked;
          return waits && trigger.nid == "combat_death" && trigger.unit1 == vesk;
        });
    // The step and the events fired when Vesk's figure began to fall.
    std::string fell_in;
    std::vector<std::string> fired_then;
    bool held = false;
    const auto steps = run(3000, [&] {
      if (duel->delaying_death()) held = true;
      if (fell_in.empty() && fighter("Vesk").fallen > 0) {
        fell_in = duel->step();
        fired_then = events->fired;
      }
    });
    ASSERT_EQ(steps.back().first, "finished");
    EXPECT_EQ(vesk->get_hp(), 0);
    EXPECT_GT(asked, 0);
    EXPECT_EQ(fighter("Vesk").fallen, 1);
    const bool death_fired =
        std::find(fired_then.begin(), fired_then.end(), "combat_death") != fired_then.end();
    EXPECT_EQ(held, waits);
    EXPECT_EQ(death_fired, waits) << "fell in " << fell_in;
    EXPECT_EQ(fell_in == "anim_delayed_death", waits) << fell_in;
  }
}

// At 90 experience Alden's 11 from the duel level him: the grant names
// the duel, its level-up plays the battle's logo ("LevelUpBattle"), and
// the level-up screen stands on the darkened duel.
TEST_F(AnimationCombatTest, AGrantReachingALevelPlaysTheBattleLevelUpInsideTheDuel) {
  begin();
  register_growth_states(g.state().all_states(), g);
  alden->exp = 90;
  const int level = alden->level;
  // The experience screen asked for runs over the waiting duel, as the
  // stack runs the screen above it; its inner steps are noted.
  std::vector<std::string> inner;
  int logo_frames = 0;
  bool ran = false;
  bool darkened = false;
  const auto steps = run(3000, [&] {
    if (ran || duel->step() != "exp_wait") return;
    ran = true;
    ASSERT_EQ(g.exp_instance.items().size(), 1U);
    const std::vector<Value>& grant = g.exp_instance.items()[0].items();
    ASSERT_EQ(grant.size(), 4U);
    EXPECT_EQ(grant[0], alden->memo_key());
    EXPECT_EQ(grant[1], Value(11));
    EXPECT_FALSE(grant[2].is_none()) << "the grant names the duel";
    EXPECT_EQ(grant[3], Value("init"));
    for (int i = 0; i < 100 && g.state().current() != "exp"; ++i) frame();
    for (int i = 0; i < 2000 && g.state().current() == "exp"; ++i) {
      auto& exp = dynamic_cast<ExpState&>(*g.state().current_state());
      const std::string now = exp.inner_state().value_or("");
      if (inner.empty() || inner.back() != now) inner.push_back(now);
      if (now == "level_up") ++logo_frames;
      if (now == "level_screen" && duel->darken_ui_background == 1) darkened = true;
      frame();
    }
  });
  ASSERT_EQ(steps.back().first, "finished");
  ASSERT_TRUE(ran);
  EXPECT_NE(std::find(inner.begin(), inner.end(), "level_up"), inner.end());
  EXPECT_NE(std::find(inner.begin(), inner.end(), "level_screen"), inner.end());
  EXPECT_EQ(alden->level, level + 1);
  EXPECT_EQ(alden->exp, 1);
  EXPECT_TRUE(darkened) << "the level-up screen stands on the darkened duel";
  // The logo held the screen a frame for each of the battle logo's frames,
  // which the map's logo does not share.
  const MapAnimationPrefab* battle_logo = resources().animations.get("LevelUpBattle");
  const MapAnimationPrefab* map_logo = resources().animations.get("LevelUpMap");
  ASSERT_TRUE(battle_logo && map_logo);
  ASSERT_NE(battle_logo->num_frames, map_logo->num_frames);
  EXPECT_EQ(logo_frames, battle_logo->num_frames);
}

TEST_F(AnimationCombatTest, APoseWithoutAHitStillCommitsItsPhaseSoTheDuelEnds) {
  begin(false);
  const auto steps = run();
  ASSERT_EQ(steps.back().first, "finished");
  EXPECT_FALSE(duel->get_full_playback().empty());
  EXPECT_FALSE(fighter("Alden").poses.empty());
}

TEST_F(AnimationCombatTest, SkippingSpeedsTheAnimationsAndShortensTheExits) {
  begin();
  duel->skip();
  const auto steps = run();
  ASSERT_EQ(steps.back().first, "finished");
  EXPECT_EQ(lasted(steps, "name_tags_out"), 48) << "41 ms, ended on the third frame";
  EXPECT_EQ(lasted(steps, "all_out"), 48);
  EXPECT_EQ(lasted(steps, "red_cursor"), 16) << "a skip-marked wait ends at once";
  ASSERT_FALSE(maker->speeds.empty());
  EXPECT_EQ(maker->speeds.front(), 0.25);
  EXPECT_EQ(maker->speeds.back(), 1.0) << "the duel ends its skip itself";
  EXPECT_FALSE(duel->skipping());
}

// The demo's own animations: Alden's "Swordsman" sword in his own palette
// against Vesk's "Fighter" sword (her Steel Sword) in the enemies' red.
// Their poses wait for the hit, a missed strike's too, and the duel still
// plays to its end with the hit points the strikes took.
TEST_F(AnimationCombatTest, TheDemosOwnAnimationsPlayTheDuelToItsEnd) {
  BattleAnimRegistry& registry = begin_with_demo_animations();
  const auto alden_anim = registry.find_battle_anim(*alden, alden->get_weapon().get());
  const auto vesk_anim = registry.find_battle_anim(*vesk, vesk->get_weapon().get());
  ASSERT_TRUE(alden_anim && vesk_anim);
  EXPECT_EQ(alden_anim->anim_prefab.nid, "Sword");
  EXPECT_EQ(alden_anim->palette_name, "Alden");
  EXPECT_EQ(vesk_anim->anim_prefab.nid, "Sword");
  EXPECT_EQ(vesk_anim->palette_name, "GenericRed");
  alden_anim->reset_unit();
  vesk_anim->reset_unit();

  const int vesk_hp = vesk->get_hp();
  const int alden_hp = alden->get_hp();
  duel = std::make_unique<AnimationCombat>(g, alden, alden->get_weapon(), vesk, vesk->get_weapon());
  const auto steps = run();
  ASSERT_EQ(steps.back().first, "finished");
  EXPECT_FALSE(duel->get_full_playback().get("mark_miss").empty()) << "the fixture's rolls hold a miss";
  const auto taken = [&](const UnitObject* unit) {
    int sum = 0;
    for (const char* kind : {"damage_hit", "damage_crit"})
      for (const PlaybackBrush* hit : duel->get_full_playback().get(kind))
        if (hit->unit("defender") == unit && hit->value("damage").is_number())
          sum += int(hit->value("damage").as_number());
    return sum;
  };
  EXPECT_EQ(vesk->get_hp(), std::max(0, vesk_hp - taken(vesk.get())));
  EXPECT_EQ(alden->get_hp(), std::max(0, alden_hp - taken(alden.get())));
}

// Alden attacks Vesk from the action menu and the duel is fought to the
// free cursor. The forecast the targeting screen showed lies under the
// duel's screen on the stack; no frame of the duel may show any of it.
TEST_F(AnimationCombatTest, ADuelStartedFromTheForecastShowsNoneOfIt) {
  kept_platforms = resources().platforms;
  resources().platforms = Resources::get_sprites(test::source_dir() / "assets" / "resources", "platforms");
  on_free_cursor();
  const std::optional<Point> tile = g.target_system->get_nearest_open_tile(*unit("Alden"), at("Vesk"));
  ASSERT_TRUE(tile);
  place("Alden", *tile);
  choose(menu_of("Alden"), "Attack");
  ASSERT_EQ(g.state().current(), "weapon_choice");
  press("SELECT");
  ASSERT_EQ(g.state().current(), "combat_targeting");
  cursor().set_pos(at("Vesk"));
  for (int i = 0; i < 30; ++i) frame();  // the forecast slides in and rests

  // The forecast window and where it rests on the targeting screen.
  hud::MapHud* view = g.level_view()->ui_view();
  ASSERT_TRUE(view && view->attack_info_disp);
  const Surface window = engine::copy_surface(view->attack_info_disp);
  // The share of the window's opaque pixels that the picture shows as they
  // are, with the window's top-left at (left, 4).
  const auto shown_share = [&](const Surface& shot, int left) {
    int opaque = 0, same = 0;
    for (int y = 0; y < window.get_height() && y + 4 < 160; ++y)
      for (int x = std::max(0, -left); x < window.get_width() && x + left < 240; ++x) {
        const engine::Color c = window.get_at(x, y);
        if (c.a != 255) continue;
        ++opaque;
        const engine::Color seen = shot.get_at(x + left, y + 4);
        same += seen.r == c.r && seen.g == c.g && seen.b == c.b;
      }
    return opaque ? double(same) / opaque : 0.0;
  };
  int left = 0;
  double best = 0;
  for (int x = -window.get_width() + 1; x < 240; ++x)
    if (const double share = shown_share(picture, x); share > best) {
      best = share;
      left = x;
    }
  ASSERT_GT(best, 0.9) << "the targeting screen shows the forecast";

  press("SELECT");
  const auto combat = g.memory_objects().get<CombatController>("current_combat");
  ASSERT_TRUE(combat && combat->animation_combat()) << "the attack is fought as a duel";
  int frames = 0;
  double worst = 0;
  for (; frames < 3000 && g.state().state_names() != Stack{"free"}; ++frames) {
    frame(g.state().current() == "exp" ? "BACK" : "");
    worst = std::max(worst, shown_share(picture, left));
  }
  EXPECT_EQ(g.state().state_names(), Stack{"free"});
  EXPECT_GT(frames, 60);
  EXPECT_LT(worst, 0.2) << "a frame of the duel shows the forecast";
}

// The demo's marks over the stage: Alden's strikes throw the hit spark and
// Vesk's missed counter the label in her team's colour (red), each drawn
// from the demo's animations, so none of them is silently missing.
TEST_F(AnimationCombatTest, TheDemosDuelShowsItsSparkAndMissLabel) {
  begin_with_demo_animations();
  std::set<std::string> shown;
  const auto steps = run(3000, [&] {
    for (const auto& anim : duel->animations) shown.insert(anim->nid);
  });
  ASSERT_EQ(steps.back().first, "finished");
  ASSERT_FALSE(duel->get_full_playback().get("mark_miss").empty());
  EXPECT_TRUE(shown.contains("HitSpark"));
  EXPECT_TRUE(shown.contains("MissRed"));
  for (const char* nid : {"HitSpark", "CritSpark", "NoDamageBlue", "GlancingHitPurple", "MissGreen"})
    EXPECT_NE(resources().animations.get(nid), nullptr) << nid;
}

// Every class on the Prologue fights in its own animation, with the
// weapon animation its item asks for at that distance (a javelin, which
// reaches two tiles, is thrown even when adjacent), in its team's palette.
TEST_F(AnimationCombatTest, EachDemoClassFindsTheWeaponAnimationItsItemAsks) {
  BattleAnimRegistry& registry = begin_with_demo_animations();
  struct Row {
    const char* unit;
    const char* item;  // empty: bare hands
    int distance;
    const char* weapon_anim;
    const char* palette;
  };
  const Row rows[] = {
      {"Brisa", "Iron Lance", 1, "Lance", "GenericBlue"},  {"102", "Iron Bow", 2, "RangedBow", "GenericRed"},
      {"103", "Iron Lance", 1, "Lance", "GenericRed"},     {"101", "Iron Axe", 1, "Axe", "GenericRed"},
      {"201", "Iron Sword", 1, "Sword", "GenericGreen"},   {"102", "", 1, "Unarmed", "GenericRed"},
      {"103", "", 1, "Unarmed", "GenericRed"},             {"Brisa", "Javelin", 1, "RangedLance", "GenericBlue"},
      {"Brisa", "Javelin", 2, "RangedLance", "GenericBlue"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.unit) + " " + row.item);
    const std::shared_ptr<UnitObject> fighter = unit(row.unit);
    ASSERT_TRUE(fighter);
    ItemObject* item = nullptr;
    for (const auto& held : fighter->items)
      if (held->nid == row.item) item = held.get();
    ASSERT_EQ(item == nullptr, std::string(row.item).empty());
    const auto anim = registry.find_battle_anim(*fighter, item, row.distance);
    ASSERT_TRUE(anim);
    EXPECT_EQ(anim->anim_prefab.nid, row.weapon_anim);
    EXPECT_EQ(anim->palette_name, row.palette);
    anim->reset_unit();
  }
}

// Duels of the other classes play to their ends: Alden's sword against
// the Knight's lance, and the Archer's bow shot at Alden from two tiles
// away (he cannot answer), with hit points as the strikes took them.
TEST_F(AnimationCombatTest, TheKnightAndTheArchersDuelsPlayToTheirEnds) {
  begin_with_demo_animations();
  struct Duel {
    const char* attacker;
    const char* defender;
    Point offset;  // of the attacker from the defender; none: the nearest open tile
  };
  const Duel duels[] = {{"Alden", "103", {0, 0}}, {"102", "Alden", {0, 2}}};
  for (const Duel& row : duels) {
    SCOPED_TRACE(std::string(row.attacker) + " on " + row.defender);
    const std::shared_ptr<UnitObject> attacker = unit(row.attacker);
    const std::shared_ptr<UnitObject> defender = unit(row.defender);
    if (row.offset == Point{0, 0}) {
      const std::optional<Point> tile = g.target_system->get_nearest_open_tile(*attacker, at(row.defender));
      ASSERT_TRUE(tile);
      place(row.attacker, *tile);
    } else {
      const Point from = at(row.attacker);
      place(row.defender, Point{from.x + row.offset.x, from.y + row.offset.y});
    }
    const int hp_before = defender->get_hp();
    duel = std::make_unique<AnimationCombat>(g, attacker, attacker->get_weapon(), defender, defender->get_weapon());
    std::set<std::string> shown;
    const auto steps = run(3000, [&] {
      for (const auto& anim : duel->animations) shown.insert(anim->nid);
    });
    ASSERT_EQ(steps.back().first, "finished");
    int taken = 0;
    for (const char* kind : {"damage_hit", "damage_crit"})
      for (const PlaybackBrush* hit : duel->get_full_playback().get(kind))
        if (hit->unit("defender") == defender.get() && hit->value("damage").is_number())
          taken += int(hit->value("damage").as_number());
    EXPECT_EQ(defender->get_hp(), std::max(0, hp_before - taken));
    if (taken > 0) {
      EXPECT_TRUE(shown.contains("HitSpark") || shown.contains("CritSpark"));
    }
  }
}

// The duel's background: with "battle_bg" on, the panorama the terrain
// under the attacker names; in the arena, "combat_arena". Both are the
// demo's own pictures.
TEST_F(AnimationCombatTest, TheDuelStandsBeforeTheTerrainsOrTheArenasBackground) {
  begin_with_demo_animations();
  const auto kept = settings().get(setting::battle_bg);
  settings().set(setting::battle_bg, 1);
  const Point tile = at("Alden");
  const Terrain* terrain = db().terrain.get(g.tilemap()->get_terrain(tile));
  ASSERT_TRUE(terrain && terrain->background);
  for (const bool arena : {false, true}) {
    SCOPED_TRACE(arena ? "arena" : "terrain");
    duel = std::make_unique<AnimationCombat>(g, alden, alden->get_weapon(), vesk, vesk->get_weapon(),
                                             std::vector<std::string>{}, 1, arena);
    const auto steps = run();
    ASSERT_EQ(steps.back().first, "finished");
    ASSERT_TRUE(duel->battle_background);
    ASSERT_TRUE(duel->battle_background->panorama);
    EXPECT_EQ(duel->battle_background->panorama->nid, arena ? "combat_arena" : *terrain->background);
    EXPECT_FALSE(duel->battle_background->panorama->images.empty()) << "its picture was found and drawn";
  }
  settings().set(setting::battle_bg, kept);
}

// Alden's sword lands on Vesk: the stage, both fighters on their
// platforms, name tags, bars with their figures and the damage number;
// then the same strike with critical hits switched off (plain bars, no
// critical figure).
TEST_F(AnimationCombatTest, GoldenDuelAtAldensStrike) {
  begin_with_demo_animations();
  EXPECT_GOLDEN(picture_at_first_strike(), "duel_alden_strikes");
}

TEST_F(AnimationCombatTest, GoldenDuelAtAldensStrikeWithoutCriticals) {
  Constant* crit = db().constants.get("crit");
  ASSERT_NE(crit, nullptr);
  const Value kept = crit->value;
  crit->set_value(Value(false));
  begin_with_demo_animations();
  EXPECT_GOLDEN(picture_at_first_strike(), "duel_alden_strikes_no_crit");
  crit->set_value(kept);
}

}  // namespace
}  // namespace qv
