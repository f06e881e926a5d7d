// The combat and spell forecasts: the rows and figures of the window, its
// background by hit mode, guard and team colours, its place and slide, the
// attack-count marks and their caps, the advantage arrows, the order of the
// forecast-test hooks, and the spell window. Figures come from a table
// calculator; the images are solid colours so a picture tells what was
// drawn where.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/database/component_registry.h"
#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/skill_actions.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/component_system/native_component.h"
#include "engine/graphics/sprites/animation_counters.h"
#include "engine/hud/forecast_rules.h"
#include "engine/hud/kestrane_ui_view.h"
#include "engine/map/level_cursor.h"
#include "engine/map/map_overlay_fixture.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/team_object.h"
#include "harness/table_combat_calcs.h"

namespace qv::test {
namespace {

using hud::ForecastFlags;
using hud::KestraneUIView;
using Column = std::vector<std::optional<int>>;

// Main backgrounds: red 200, green tells the image, blue 200.
const std::map<std::string, std::uint8_t> BACKGROUNDS{
    {"attack_info_red", 10},          {"attack_info_blue", 20},
    {"attack_info_crit_red", 30},     {"attack_info_grandmaster_red", 40},
    {"attack_info_guard_red", 50},    {"attack_info_crit_guard_red", 60},
    {"attack_info_crit_top_blue", 70}, {"attack_info_crit_bottom_red", 80},
};
// None of these marker colours has both red and blue above 150, so left_edge cannot take a mark or
// an arrow for part of the window.
constexpr engine::Color HUNDRED{255, 255, 0, 255};
constexpr engine::Color X2{0, 255, 255, 255};
constexpr engine::Color ARROW_UP{0, 0, 255, 255};
constexpr engine::Color ARROW_DOWN{255, 0, 0, 255};

// The hooks are const and run on components the tests hold no handle to, so they write to this one
// shared list. It outlives a single test, which is why SetUp empties it.
std::vector<std::string>& hook_log() {
  static std::vector<std::string> log;
  return log;
}

// Records each forecast-test hook as "on/off <unit> <mode>".
struct TestRecorder : SkillComponent {
  // The second string is the name the registry is searched by: the hook test finds this component
  // as "test_forecast_recorder", so the two must stay the same.
  static ComponentSpec spec() { return {"TestRecorder", "test_forecast_recorder", {}, {}, {}, ""}; }
  void test_on(PlaybackList&, UnitObject& unit, ItemObject*, UnitObject*, ItemObject*, std::string_view mode) const {
    hook_log().push_back("on " + unit.nid + " " + std::string(mode));
  }
  void test_off(PlaybackList&, UnitObject& unit, ItemObject*, UnitObject*, ItemObject*,
                std::string_view mode) const {
    hook_log().push_back("off " + unit.nid + " " + std::string(mode));
  }
};

// A weapon that shows advantage whatever the triangle says.
struct ShowsAdvantage : ItemComponent {
  static ComponentSpec spec() { return {"ShowsAdvantage", "test_shows_advantage", {}, {}, {}, ""}; }
  // It ignores its arguments, so it answers yes even where the calculator's advantage is negative.
  // The arrow test needs that to show that the weapon is asked before the figures.
  bool show_weapon_advantage(UnitObject*, ItemObject*, UnitObject*, ItemObject*) const { return true; }
};

// Loses one use per combat, as its options say.
struct UsesOptions : ItemComponent {
  // It has no hooks and only carries its value, a dict of options. attack_count has to find
  // "one_loss_per_combat" in that value.
  static ComponentSpec spec() { return {"UsesOptions", "uses_options", {}, {}, {}, ""}; }
};

// Every test starts from two armed units on neighbouring tiles, a cursor, a view and a calculator
// whose answers are set by unit nid in calcs->strikes. Tests change those entries, the constants
// or the units, then either ask the hud rules directly or draw and read pixels back.
class ForecastTest : public MapOverlayTest {
 protected:
  void SetUp() override {
    MapOverlayTest::SetUp();
    add_images();
    register_native<TestRecorder>(get_skill_components());
    register_native<ShowsAdvantage>(get_item_components());
    register_native<UsesOptions>(get_item_components());
    auto made = std::make_unique<TableCombatCalcs>();
    // The plain pointer is taken before the move, as made is empty afterwards. The cursor and the
    // view below follow the same pattern.
    calcs = made.get();
    install_combat_calcs(std::move(made));
    set_constant("pairup", true);
    set_constant("crit", false);
    // Off by default, so a partner strikes in each of the leader's phases until the count test
    // turns it on.
    set_constant("limit_attack_stance", false);
    hook_log().clear();

    // Ten rows of fifteen equal tiles, wide enough for cursor columns 4 and 10 to lie in different
    // halves of the map, which decides the side the window takes.
    open(std::vector<std::string>(10, std::string(15, '.')));
    auto made_cursor = std::make_unique<LevelCursor>(g);
    cursor = made_cursor.get();
    g.cursor = keep(std::move(made_cursor));
    auto made_view = std::make_unique<KestraneUIView>(g);
    view = made_view.get();
    g.ui_view = keep(std::move(made_view));
    g.load_states({"combat_targeting"});

    resource_seams().image_loader = &load_slot_image;
    resources().load(source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
    load_fonts();
    attacker = armed("Att", "player", {3, 4}, 5);
    defender = armed("Def", "enemy", {4, 4}, 5);
    // The cursor rests on the defender in the left half, so the window is drawn at the right edge
    // unless a test moves it.
    cursor->set_pos({4, 4});
  }
  void TearDown() override {
    // The view is detached from the game before the base fixture tears down, so nothing there can
    // reach it through g.
    g.ui_view = nullptr;
    MapOverlayTest::TearDown();
  }

  // The constant must already exist in the database, since the lookup is dereferenced without a
  // check.
  static void set_constant(const char* nid, Value value) { db().constants.get(nid)->set_value(std::move(value)); }
  void grandmaster() {
    // The mode is created only when absent, so one that is already there keeps its other settings.
    // Tests undo this by resetting rng_mode alone.
    if (!g.current_mode) g.current_mode.emplace();
    g.current_mode->rng_mode = "Grandmaster";
  }

  // Only for a unit that has a weapon equipped, because the pointer is dereferenced unchecked. The
  // unarmed test therefore calls it for the attacker alone.
  ItemObject& weapon_of(const std::shared_ptr<UnitObject>& unit) { return *unit->get_weapon(); }

  // One frame of the forecast on a transparent screen.
  Surface draw_attack(UnitObject* a_assist = nullptr, UnitObject* d_assist = nullptr) {
    // A frame passes before each draw, so calling this in a loop walks through the slide one step
    // at a time. The screen starts transparent, so alpha tells what was drawn.
    frame(16);
    Surface surf = engine::create_surface({240, 160}, true);
    view->draw_attack_info(surf, *attacker, weapon_of(attacker), *defender, a_assist, d_assist);
    return surf;
  }

  // The left edge of what shows of a picture `width` wide in the colour
  // family, from its rightmost pixel; nothing when none shows.
  static std::optional<int> left_edge(const Surface& surf, int width) {
    // The start values lie outside the screen on both sides, so the first matching pixel replaces
    // both and right stays -1 when there is none.
    int left = 240;
    int right = -1;
    for (int x = 0; x < 240; ++x)
      for (int y = 0; y < 160; ++y) {
        const engine::Color c = surf.get_at(x, y);
        // The window and panel images have 200 in both red and blue, whatever their green, so this
        // accepts them all and passes over the marks.
        if (c.a > 0 && c.r > 150 && c.b > 150) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
    if (right < 0) return std::nullopt;
    // A picture touching column 0 may be cut off there, so its edge is worked out from the right
    // side. At rest at -19 a width of 124 shows columns 0 to 104, and 104 + 1 - 124 gives -19
    // again.
    return left > 0 ? left : right + 1 - width;
  }
  // Matches the exact red, green and blue with any alpha above zero, so one pixel of the marker
  // colour is enough.
  static bool has_colour(const Surface& surf, engine::Rect area, engine::Color colour) {
    for (int y = area.y; y < area.y + area.h; ++y)
      for (int x = area.x; x < area.x + area.w; ++x) {
        // Areas may reach past the surface: the mark searched at x 226 with a width of 24 ends at
        // 250 on a screen 240 wide. Those pixels are skipped rather than read.
        if (x < 0 || y < 0 || x >= surf.get_width() || y >= surf.get_height()) continue;
        const engine::Color c = surf.get_at(x, y);
        if (c.r == colour.r && c.g == colour.g && c.b == colour.b && c.a > 0) return true;
      }
    return false;
  }

  // Hides the base fixture's helper of the same name to fix the HP at 20, the first figure the
  // column tests expect.
  std::shared_ptr<UnitObject> armed(const std::string& nid, const std::string& team, Point pos, int movement) {
    auto unit = MapOverlayTest::armed(nid, team, pos, movement);
    unit->current_hp = 20;
    return unit;
  }
  std::shared_ptr<UnitObject> partner(const std::string& nid, const std::string& team, Point pos) {
    return armed(nid, team, pos, 5);
  }
  static void add_component(ItemObject& item, const char* nid, Value value) {
    // The name must be registered, as the result of find is dereferenced at once. The registry
    // makes components by their base type, hence the cast.
    item.components.append(std::static_pointer_cast<ItemComponent>(get_item_components().find(nid)->make(std::move(value))));
    // Done after the append so that the new component is included when the item's components are
    // pointed at their owner.
    item.point_components_at(&item);
  }

  // These three do not own their objects: the calculator was handed to install_combat_calcs and
  // the other two to keep, so they are valid only while the fixture is set up.
  TableCombatCalcs* calcs = nullptr;
  LevelCursor* cursor = nullptr;
  KestraneUIView* view = nullptr;
  std::shared_ptr<UnitObject> attacker;
  std::shared_ptr<UnitObject> defender;

 private:
  void add_images() {
    const std::filesystem::path dir = scratch_.path() / "forecast";
    std::filesystem::create_directories(dir);
    // Each background gets its own green value, so reading one pixel names the image that was
    // chosen.
    for (const auto& [name, green] : BACKGROUNDS) save(dir, name, solid({124, 116}, {200, green, 200, 255}));
    // There is deliberately no blue panel for crit and no panel for grandmaster. The background
    // test relies on these gaps: the first falls back to the red panel and the second draws none.
    save(dir, "assist_info_red", solid({32, 48}, {200, 90, 200, 255}));
    save(dir, "assist_info_blue", solid({32, 48}, {200, 100, 200, 255}));
    save(dir, "assist_info_crit_red", solid({32, 48}, {200, 110, 200, 255}));
    save(dir, "blue_100", solid({15, 10}, HUNDRED));
    save(dir, "x2", solid({16, 12}, X2));
    // The sheet has two rows of ten pixels, up above and down below. Each arrow drawn is 7 pixels
    // wide, so a row of 21 holds three.
    Surface arrows = engine::create_surface({21, 20}, true);
    engine::fill(arrows, ARROW_UP, engine::Rect{0, 0, 21, 10});
    engine::fill(arrows, ARROW_DOWN, engine::Rect{0, 10, 21, 10});
    save(dir, "arrow_advantage", arrows);
    // The green value equals the number of rows, and the height grows by 16 a row: 2 rows give 56
    // pixels and 5 give 104.
    for (int rows = 2; rows <= 5; ++rows)
      save(dir, "spell_window" + std::to_string(rows), solid({104, 16 * rows + 24}, {200, static_cast<std::uint8_t>(rows), 200, 255}));
    // The names are registered from the folder first, then the pictures behind them are loaded, so
    // both calls must follow the last save.
    sprites().load_sprites(dir);
    sprites().load_images();
  }
  ScratchDir scratch_;
};

TEST_F(ForecastTest, ColumnsFollowTheHitModeCritAndGuard) {
  calcs->strikes["Att"] = {.damage = 9, .hit = 80, .crit = 5};
  // A hit of 150 is shown as it is in the normal mode but counts as 100 in the expected damage: 7
  // x 100 / 100 gives 7, where an unclamped 150 would give 10.
  calcs->strikes["Def"] = {.damage = 7, .hit = 150, .crit = 3, .can_counter = true};
  // The attacker carries a traveler in all cases, yet the guard row appears only with the guard
  // flag, so the column goes by the flags it is given. The defender carries none and gets an empty
  // row, which keeps both columns equally long.
  attacker->traveler = "Rider";
  attacker->set_guard_gauge(2);
  struct Case {
    ForecastFlags flags;
    Column att;
    Column def;
    int shift;
  };
  // The shift is 16 for each row more or less than four: three rows give -16, two give -32 and
  // five give 16.
  const std::vector<Case> cases{
      {{false, false, false}, {20, 9, 80}, {20, 7, 150}, -16},
      {{true, false, false}, {20, 9, 80, 5}, {20, 7, 150, 3}, 0},
      // Expected damage: 9 x 80 / 100 truncated; the hit is clamped to 100.
      {{false, true, false}, {20, 7}, {20, 7}, -32},
      {{false, true, true}, {20, 7, attacker->get_guard_gauge()}, {20, 7, std::nullopt}, -16},
      {{true, false, true}, {20, 9, 80, 5, attacker->get_guard_gauge()}, {20, 7, 150, 3, std::nullopt}, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "crit " << c.flags.crit << " grandmaster " << c.flags.grandmaster << " guard "
                                    << c.flags.guard);
    ItemObject& w = weapon_of(attacker);
    ItemObject& dw = weapon_of(defender);
    EXPECT_EQ(hud::forecast_column(*attacker, &w, *defender, &dw, "attack", true, c.flags), c.att);
    EXPECT_EQ(hud::forecast_column(*defender, &dw, *attacker, &w, "defense", true, c.flags), c.def);
    EXPECT_EQ(hud::defender_shift(c.flags), c.shift);
  }
  // A defender that cannot counter: "--" in every figure but its HP.
  ItemObject& w = weapon_of(attacker);
  EXPECT_EQ(hud::forecast_column(*defender, &weapon_of(defender), *attacker, &w, "defense", false, {true, false, false}),
            (Column{20, std::nullopt, std::nullopt, std::nullopt}));
  // The weapon may be null here. The column still keeps its length, with the HP filled in and the
  // expected damage empty.
  EXPECT_EQ(hud::forecast_column(*defender, nullptr, *attacker, &w, "defense", false, {false, true, false}),
            (Column{20, std::nullopt}));
  EXPECT_EQ(hud::expected_damage(std::nullopt, 80), std::nullopt) << "a weapon without damage";
}

TEST_F(ForecastTest, FlagsAndStrikePartners) {
  set_constant("crit", true);
  EXPECT_TRUE(hud::forecast_flags(g, *attacker, *defender).crit);
  // The crit constant stays on from above, so the flag checked next is cleared by the mode and not
  // by the constant.
  grandmaster();
  const ForecastFlags flags = hud::forecast_flags(g, *attacker, *defender);
  EXPECT_TRUE(flags.grandmaster);
  EXPECT_FALSE(flags.crit) << "grandmaster turns crit off";
  EXPECT_FALSE(flags.guard);

  auto ally = partner("Ally", "player", {2, 4});
  auto guard = partner("Guard", "enemy", {5, 4});
  ItemObject& w = weapon_of(attacker);
  EXPECT_TRUE(hud::attacker_has_partner(db(), ally.get(), *attacker, *defender));
  EXPECT_FALSE(hud::defender_has_partner(db(), guard.get(), *attacker, w, *defender)) << "the defender cannot counter";
  calcs->strikes["Def"].can_counter = true;
  // Same call as before with only can_counter changed: a defender's partner takes part only when
  // the defender itself strikes back.
  EXPECT_TRUE(hud::defender_has_partner(db(), guard.get(), *attacker, w, *defender));
  EXPECT_FALSE(hud::attacker_has_partner(db(), nullptr, *attacker, *defender));

  defender->traveler = "Rider";
  // A traveler on either side is enough for guard. Here the defender carries one, and that also
  // rules out the attacker's partner.
  EXPECT_TRUE(hud::forecast_flags(g, *attacker, *defender).guard);
  EXPECT_FALSE(hud::attacker_has_partner(db(), ally.get(), *attacker, *defender)) << "a combatant carries a traveler";
  defender->traveler.reset();
  // The traveler is gone again, so the constant alone now keeps the ally from being a partner.
  set_constant("pairup", false);
  EXPECT_FALSE(hud::attacker_has_partner(db(), ally.get(), *attacker, *defender));
  EXPECT_FALSE(hud::forecast_flags(g, *attacker, *defender).guard);
}

TEST_F(ForecastTest, AttackCountsAddExtraStrikesAndAreCappedByUses) {
  struct Case {
    const char* what;
    int phases;
    int multi;
    Value uses;
    Value c_uses;
    bool one_loss;
    std::string mode;
    int count;
  };
  // The uncapped count is phases times strikes, 2 x 2 = 4. An attack is capped by the lower of
  // uses and chapter uses, so 10 and 3 give 3. With one loss per combat there is no cap, since
  // further strikes cost nothing. The defense mode leaves chapter uses out.
  const std::vector<Case> cases{
      {"two phases of two strikes", 2, 2, {}, {}, false, "attack", 4},
      {"2 uses left", 2, 2, 2, {}, false, "attack", 2},
      {"3 chapter uses left", 2, 2, 10, 3, false, "attack", 3},
      {"one loss per combat", 2, 2, 2, 1, true, "attack", 4},
      {"the defender by its uses alone", 2, 2, 10, 1, false, "defense", 4},
      {"the defender's uses", 3, 1, 2, {}, false, "defense", 2},
  };
  ItemObject& w = weapon_of(attacker);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calcs->strikes["Att"].multiattacks = c.multi;
    // A new dict drops the counters of the case before, so a case without a value has no such key
    // at all instead of a stale one.
    w.data = Value::dict();
    if (!c.uses.is_none()) w.data.set_item(Value("uses"), c.uses);
    if (!c.c_uses.is_none()) w.data.set_item(Value("c_uses"), c.c_uses);
    w.components.clear();
    if (c.one_loss) add_component(w, "uses_options", Value::dict({{Value("one_loss_per_combat"), Value(true)}}));
    // The attacker and its weapon are passed in both modes, so the mode alone decides which caps
    // apply.
    EXPECT_EQ(hud::attack_count(*attacker, *defender, w, c.mode, c.phases), c.count);
  }
  // Each phase's strikes are asked with its own attack information.
  calcs->queries.clear();
  // The weapon still has 2 uses from the last case, yet all three phases are asked about: the cap
  // applies to the total and does not cut the questions short.
  hud::attack_count(*attacker, *defender, w, "attack", 3);
  std::vector<AttackInfo> asked;
  for (const auto& query : calcs->asked("multiattacks")) asked.push_back(query.attack_info);
  EXPECT_EQ(asked, (std::vector<AttackInfo>{{0, 0}, {1, 0}, {2, 0}}));

  // A partner: over the leader's phases, or its first attack alone.
  auto ally = partner("Ally", "player", {2, 4});
  calcs->strikes["Ally"].multiattacks = 2;
  // 3 phases of 2 strikes make 6. Under the limit below only the first phase counts, which leaves
  // 2.
  EXPECT_EQ(hud::partner_count(db(), *ally, *defender, "attack", 3), 6);
  set_constant("limit_attack_stance", true);
  EXPECT_EQ(hud::partner_count(db(), *ally, *defender, "attack", 3), 2);
}

TEST_F(ForecastTest, TheWindowSlidesInAtItsSideAndIsRebuiltInPlace) {
  auto ally = partner("Ally", "player", {2, 4});
  auto guard = partner("Guard", "enemy", {5, 4});
  calcs->strikes["Def"].can_counter = true;
  struct Case {
    Point cursor;
    bool a_partner;
    bool d_partner;
    int rest_x;
  };
  const std::vector<Case> cases{
      {{10, 4}, false, false, -19},      // right half: at the left, its first 19 pixels off screen
      {{10, 4}, false, true, 5},         // with a defender partner
      {{4, 4}, false, false, 240 - 97},  // left half: at the right
      {{4, 4}, true, false, 240 - 129},  // with an attacker partner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cursor " << c.cursor.x << " partners " << c.a_partner << c.d_partner);
    cursor->set_pos(c.cursor);
    view->update();
    // Starts the slide over. Without it the second case would begin at the offset of 0 where the
    // first one ended.
    view->prepare_attack_info();
    // The resting places at the left edge are -19 and 5, those at the right 143 and 111, so 100
    // separates them.
    const bool right = c.rest_x < 100;
    // The window comes in by 20 pixels a frame. The second 0 checks that it then stays where it
    // is.
    for (int offset : {80, 60, 40, 20, 0, 0}) {
      const Surface surf = draw_attack(c.a_partner ? ally.get() : nullptr, c.d_partner ? guard.get() : nullptr);
      // The offset points away from the screen: at the left the window goes from -99 to -19, at
      // the right from 223 to 143.
      EXPECT_EQ(left_edge(surf, 124), c.rest_x + (right ? -offset : offset)) << "offset " << offset;
    }
  }
  // A changed target: the next draw rebuilds at once in place.
  const Surface built = view->attack_info_disp;
  // Unlike prepare_attack_info this drops only the picture and leaves the offset at 0, so a new
  // target does not make the window slide in again.
  view->reset_info();
  EXPECT_FALSE(view->attack_info_disp);
  draw_attack(ally.get());
  EXPECT_FALSE(view->attack_info_disp.same_as(built));
  EXPECT_EQ(view->attack_info_offset, 0);
}

TEST_F(ForecastTest, TheBackgroundFollowsModeGuardAndTeamColours) {
  auto ally = partner("Ally", "player", {2, 4});
  calcs->strikes["Def"].can_counter = true;
  const auto green_at = [](const Surface& s, Point p) { return s.get_at(p.x, p.y).g; };
  struct Case {
    const char* what;
    bool crit;
    bool grandmaster;
    bool guard;
    std::uint8_t green;
    std::uint8_t panel;  // where the attacker's partner panel goes
  };
  // Panel 100 is the blue image and 110 the red one for crit. Where no panel is drawn the same
  // pixel shows the background, so the last two numbers are equal in those cases.
  const std::vector<Case> cases{
      {"plain", false, false, false, 10, 100},
      {"crit: no blue panel, the red one", true, false, false, 30, 110},
      {"grandmaster with crit on: no panel image", true, true, false, 40, 40},
      {"guard: no partner", false, false, true, 50, 50},
      {"crit and guard", true, false, true, 60, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_constant("crit", c.crit);
    if (c.grandmaster) grandmaster();
    if (c.guard) attacker->traveler = "Rider";
    // The picture is built directly, without slide or screen, so the points read below are in the
    // window's own coordinates.
    const Surface window = view->create_attack_info(*attacker, weapon_of(attacker), *defender, ally.get(), nullptr);
    EXPECT_EQ(green_at(window, {0, 0}), c.green);
    // The attacker's partner panel (the player's blue) unless guard is on.
    EXPECT_EQ(green_at(window, {123, 45}), c.panel);
    // Both settings must be undone for the next case: a traveler left behind would switch guard on
    // and suppress the partner panel.
    attacker->traveler.reset();
    if (g.current_mode) g.current_mode->rng_mode.reset();
  }
  // A team whose colour has none of its own images falls back to red.
  defender->team = "enemy2";
  set_constant("crit", false);
  EXPECT_EQ(green_at(view->create_attack_info(*attacker, weapon_of(attacker), *defender, nullptr, nullptr), {0, 0}),
            10);
  // A colour changed from the database's: top of the attacker's colour
  // (else blue) over the bottom of the defender's (else red).
  defender->team = "enemy";
  (*g.teams.find("enemy"))->combat_color = "orange";
  // The split background belongs to crit. There are no orange images, so the bottom falls back to
  // red, and as both pictures are full size its 80 covers the 70 of the top.
  set_constant("crit", true);
  const Surface split = view->create_attack_info(*attacker, weapon_of(attacker), *defender, nullptr, nullptr);
  EXPECT_EQ(green_at(split, {0, 0}), 80) << "the bottom image drawn over the top";
}

TEST_F(ForecastTest, FiguresOfAHundredAreAnImageAndMissingOnesAreDashes) {
  set_constant("crit", true);
  calcs->strikes["Att"] = {.damage = 9, .hit = 100, .crit = 5};
  const Surface window = view->create_attack_info(*attacker, weapon_of(attacker), *defender, nullptr, nullptr);
  // Figures end at x 88 for the attacker and start at y 19 with 16 pixels a row, so the hit, in
  // the third row, is at 19 + 32 = 51.
  EXPECT_TRUE(has_colour(window, {88 - 15, 19 + 32, 15, 10}, HUNDRED)) << "the attacker's hit";
  // The defender's column ends at x 44, and 48 pixels cover its first three rows. It cannot
  // counter, so its hit is dashes and the image must be absent.
  EXPECT_FALSE(has_colour(window, {44 - 15, 19, 15, 48}, HUNDRED));
}

TEST_F(ForecastTest, CountMarksAreTheImageOrTheTextAndNoneForADefenderThatCannotCounter) {
  calcs->strikes["Att"] = {.attack_phases = 2, .multiattacks = 1};
  calcs->strikes["Def"] = {.attack_phases = 2, .multiattacks = 1};
  cursor->set_pos({4, 4});
  view->update();
  const Point window{240 - 97, 4};
  // The mark moves through 18 positions with a shared counter, and draw_attack lets a frame pass.
  // The area must therefore be worked out after the draw it is checked against.
  const auto mark = [&](int dx) {
    const int step = animation_counters().x2_counter.count() % 18;
    return engine::Rect{window.x + dx + KestraneUIView::x_positions[step],
                        window.y + 38 + KestraneUIView::y_positions[step], 16, 12};
  };
  Surface surf = draw_attack();
  EXPECT_TRUE(has_colour(surf, mark(83), X2)) << "count 2: the x2 image at the attacker's mark";
  EXPECT_FALSE(has_colour(surf, mark(44), X2)) << "the defender cannot counter: no mark";

  calcs->strikes["Def"].can_counter = true;
  // One strike in each of 3 phases makes 3, a count for which no image was saved.
  calcs->strikes["Att"].attack_phases = 3;
  surf = draw_attack();
  EXPECT_TRUE(has_colour(surf, mark(44), X2)) << "the defender's count of 2";
  EXPECT_FALSE(has_colour(surf, mark(83), X2)) << "no x3 image: the text instead";
  const engine::Rect text = mark(83);
  bool drawn = false;
  for (int y = text.y - 4; y < text.y + 12; ++y)
    for (int x = text.x; x < text.x + 14; ++x) drawn = drawn || surf.get_at(x, y).a > 0;
  EXPECT_TRUE(drawn) << "\"X\" and the count written at the mark";
}

TEST_F(ForecastTest, AdvantageArrowsTakeTheFirstRuleThatHolds) {
  struct Case {
    const char* what;
    std::optional<double> advantage;
    std::optional<double> disadvantage;
    bool shows_advantage;
    std::optional<engine::Color> arrow;
  };
  // The sign turns the arrow: an advantage of -1 points down and a disadvantage of -0.5 points up.
  // A zero counts as no bonus, so the next rule is tried.
  const std::vector<Case> cases{
      {"no bonus", std::nullopt, std::nullopt, false, std::nullopt},
      {"advantage", 1.0, std::nullopt, false, ARROW_UP},
      {"reversed advantage", -1.0, std::nullopt, false, ARROW_DOWN},
      {"a zero advantage, then disadvantage", 0.0, 1.0, false, ARROW_DOWN},
      {"reversed disadvantage", std::nullopt, -0.5, false, ARROW_UP},
      {"the weapon shows advantage first", -1.0, std::nullopt, true, ARROW_UP},
  };
  ItemObject& w = weapon_of(attacker);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calcs->strikes["Att"].advantage = c.advantage;
    calcs->strikes["Att"].disadvantage = c.disadvantage;
    // The component is not taken off again, so the case that uses it has to come last.
    if (c.shows_advantage) add_component(w, "test_shows_advantage", Value());
    Surface surf = engine::create_surface({20, 20}, true);
    // Drawn at (2, 3) the arrow covers columns 2 to 8 and rows 3 to 12: (5, 8) lies inside it and
    // (9, 8) is the first column beyond.
    KestraneUIView::draw_adv_arrows(sprites(), surf, *attacker, *defender, &w, &weapon_of(defender), {2, 3});
    if (!c.arrow) {
      EXPECT_EQ(surf.get_at(5, 8).a, 0);
    } else {
      EXPECT_EQ(surf.get_at(5, 8).r, c.arrow->r);
      EXPECT_EQ(surf.get_at(5, 8).b, c.arrow->b);
      EXPECT_EQ(surf.get_at(9, 8).a, 0) << "7 pixels wide";
    }
  }
}

TEST_F(ForecastTest, TestHooksRunForEveryStrikerAndOffInTheirOrder) {
  auto recorder = std::make_shared<SkillPrefab>("Recorder", "Recorder", "");
  recorder->add_component(std::static_pointer_cast<SkillComponent>(
      get_skill_components().find("test_forecast_recorder")->make(Value())));
  db().skills.append(recorder, true);
  auto ally = partner("Ally", "player", {2, 4});
  auto guard = partner("Guard", "enemy", {5, 4});
  for (auto* unit : {attacker.get(), defender.get(), ally.get(), guard.get()})
    action::apply(std::make_shared<AddSkill>(game(), g.get_unit(unit->nid), "Recorder"));
  // Without a counter the defender would not strike and its guard could not be a partner, so their
  // hooks would be missing from the list.
  calcs->strikes["Def"].can_counter = true;
  // Emptied after the skills are added, so the list holds only what the one draw below writes.
  hook_log().clear();
  draw_attack(ally.get(), guard.get());
  // Each unit switched on is switched off again within the same draw, so the forecast leaves
  // nothing behind. The off calls start with the defender, while the on calls start with the
  // attacker.
  EXPECT_EQ(hook_log(), (std::vector<std::string>{"on Att attack", "on Def defense", "on Ally attack",
                                                  "on Guard defense", "off Def defense", "off Att attack",
                                                  "off Ally attack", "off Guard defense"}));
}

TEST_F(ForecastTest, TheSpellWindowShowsOnItsFirstFrameWithItsRows) {
  struct Case {
    const char* what;
    std::optional<int> damage;
    bool hit_component;
    bool crit_on;
    std::optional<int> crit;
    int rows;
  };
  // Two rows are the base, with one more each for damage, for a hit component and for a critical
  // chance. The last needs both the constant and a figure: in the fourth row's case the chance is
  // 5 but the constant is off, so it is not counted.
  const std::vector<Case> cases{
      {"a healing staff", std::nullopt, false, true, std::nullopt, 2},
      {"damage", 8, false, true, std::nullopt, 3},
      {"damage and hit", 8, true, false, 5, 4},
      {"everything", 8, true, true, 5, 5},
  };
  ItemObject& spell = weapon_of(attacker);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_constant("crit", c.crit_on);
    calcs->strikes["Att"] = {.damage = c.damage, .hit = 100, .crit = c.crit};
    spell.components.clear();
    // The component only makes the hit row appear. Its 80 is not the figure shown, which is the
    // calculator's 100, as the image checked below proves.
    if (c.hit_component) add_component(spell, "hit", 80);
    // Called for each case so that the window is built anew with that case's rows.
    view->prepare_spell_info();
    cursor->set_pos({10, 4});
    view->update();
    Surface surf = engine::create_surface({240, 160}, true);
    view->draw_spell_info(surf, *attacker, spell, *defender);
    ASSERT_TRUE(view->spell_info_disp) << "built and drawn on the first frame";
    EXPECT_EQ(view->spell_info_disp.get_at(0, 0).g, c.rows);
    EXPECT_EQ(surf.get_at(4, 4).g, c.rows) << "right half: at (4, 4)";
    if (c.hit_component) {
      // The image covers x 83 to 97. The hit row starts at y 40, or at 56 when a damage row stands
      // above it.
      EXPECT_TRUE(has_colour(view->spell_info_disp, {104 - 21, 40 + (c.damage ? 16 : 0), 15, 10}, HUNDRED));
    }
  }
  cursor->set_pos({4, 4});
  view->update();
  Surface surf = engine::create_surface({240, 160}, true);
  // Nothing was prepared again, so this is the five-row picture of the last case placed for the
  // other half. It starts at x 132, and the column before it is still empty.
  view->draw_spell_info(surf, *attacker, spell, *defender);
  EXPECT_EQ(surf.get_at(240 - 4 - 104, 4).g, 5) << "left half: at the right edge";
  EXPECT_EQ(surf.get_at(240 - 4 - 105, 4).a, 0);
}

TEST_F(ForecastTest, AnUnarmedDefenderNeitherCountersNorTakesPartners) {
  calcs->strikes["Att"] = {.damage = 9, .hit = 80, .attack_phases = 2, .multiattacks = 1, .advantage = 1.0};
  // The table says the defender can counter, so only the missing weapon can account for the
  // refusals below.
  calcs->strikes["Def"] = {.damage = 7, .hit = 60, .attack_phases = 2, .multiattacks = 1, .advantage = 1.0,
                           .can_counter = true};
  defender->unequip(defender->get_weapon());
  ASSERT_FALSE(resolve_weapon(defender.get()));
  auto guard = partner("Guard", "enemy", {5, 4});
  ItemObject& w = weapon_of(attacker);
  EXPECT_FALSE(hud::defender_counters(*attacker, w, *defender));
  EXPECT_FALSE(hud::defender_has_partner(db(), guard.get(), *attacker, w, *defender));
  // The direct calls above may have asked questions of their own, so only those of the draw are
  // kept.
  calcs->queries.clear();
  const Surface surf = draw_attack(nullptr, guard.get());
  EXPECT_TRUE(view->attack_info_disp);
  EXPECT_TRUE(calcs->asked("can_counterattack").empty()) << "no weapon, no question";
  // Only its arrow is asked about (the rules answer for a missing weapon).
  for (const auto& query : calcs->queries) {
    if (query.unit == "Def") {
      EXPECT_TRUE(query.figure == "advantage" || query.figure == "disadvantage") << query.figure;
    }
  }
  // The area is larger than the 16 by 12 mark to allow for its movement, so its exact step need
  // not be known.
  EXPECT_TRUE(has_colour(surf, {240 - 97 + 83, 4 + 38, 24, 16}, X2)) << "the attacker's count still shows";
}

}  // namespace
}  // namespace qv::test
