/*
 * Draws sprite sheets in code so that reading one pixel tells which sheet cell a frame was cut
 * from. The fixture puts those sheets and two classes into the shared resources and database, then
 * installs a fake context that answers the sprite code's questions from public fields. The
 * registry keeps sprites between loads, so a test sets whatever affects colours before it first
 * loads a sprite.
 */
#pragma once
// A tiny map sprite world for the map sprite and unit sprite tests: a
// sprite resource "Blob" (and its variant "BlobAlt") whose sheet cells are
// each marked by one blue master colour, a class "Soldier" that uses it,
// a class "Ghost" without a sprite, and a context whose team objects,
// hooks, cursor and sounds the test sets by hand.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/resources/default_palettes.h"
#include "data/resources/map_sprite_prefab.h"
#include "data/resources/palette.h"
#include "data/resources/resources.h"
#include "engine/graphics/graphics_fixture.h"
#include "engine/graphics/sprites/animation_counters.h"
#include "engine/map/map_sprite_registry.h"
#include "engine/map/unit_sprite_context.h"
#include "engine/objects/unit_object.h"

namespace qv::test {

// The fields are independent: setting cursor fills neither cur_unit nor under_cursor, so a test
// sets each one its case reads. A key missing from a map gives nullopt.
class FakeSpriteContext : public UnitSpriteContext {
 public:
  bool has_teams() const override { return teams; }
  std::optional<NID> team_map_sprite_palette(std::string_view team) const override {
    const auto it = palettes.find(std::string(team));
    return it == palettes.end() ? std::nullopt : std::optional<NID>(it->second);
  }
  std::optional<std::string> team_combat_color(std::string_view team) const override {
    const auto it = colors.find(std::string(team));
    return it == colors.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  std::optional<NID> change_map_palette(const UnitObject& unit) const override {
    const auto it = overrides.find(unit.nid);
    return it == overrides.end() ? std::nullopt : std::optional<NID>(it->second);
  }
  std::string top_state() const override { return state; }
  // Shown and position come from the same optional, so a shown cursor has a position and a hidden
  // one has none.
  bool cursor_shown() const override { return cursor.has_value(); }
  std::optional<Point> cursor_position() const override { return cursor; }
  const UnitObject* cursor_unit() const override { return cur_unit; }
  const UnitObject* combat_attacker() const override { return attacker; }
  const UnitObject* combat_defender() const override { return defender; }
  UnitObject* get_unit(std::string_view nid) const override {
    for (UnitObject* unit : units)
      if (unit->nid == nid) return unit;
    return nullptr;
  }
  void play_sfx(std::string_view name) const override { sounds.emplace_back(name); }
  const UnitObject* unit_under_cursor() const override { return under_cursor; }
  bool talk_option(std::string_view speaker, std::string_view listener) const override {
    for (const auto& [a, b] : talks)
      if (a == speaker && b == listener) return true;
    return false;
  }
  // Only the current unit's team counts. The target is ignored, and a current unit of another team
  // gets no icons.
  std::vector<std::string> skill_target_icon(const UnitObject& current, const UnitObject&) const override {
    return current.team == "player" ? target_icons : std::vector<std::string>{};
  }

  bool teams = false;
  std::map<std::string, std::string> palettes;
  std::map<std::string, std::string> colors;
  std::map<std::string, std::string> overrides;
  std::string state = "free";
  std::optional<Point> cursor;
  const UnitObject* cur_unit = nullptr;
  const UnitObject* attacker = nullptr;
  const UnitObject* defender = nullptr;
  std::vector<UnitObject*> units;
  const UnitObject* under_cursor = nullptr;
  std::vector<std::pair<std::string, std::string>> talks;
  std::vector<std::string> target_icons;
  // Mutable because play_sfx is const but has to record each name, in call order.
  mutable std::vector<std::string> sounds;
};

class MapSpriteTest : public GraphicsTest {
 protected:
  // Probe points: the marked block of each standing and moving cell.
  static constexpr int kStandProbe = 30;
  // The blocks span pixels 28 to 33 of a 64x48 standing cell and 18 to 23 of a 48x40 moving cell,
  // so 30 and 20 land inside them on both axes.
  static constexpr int kMoveProbe = 20;

  void SetUp() override {
    GraphicsTest::SetUp();
    context = std::make_shared<FakeSpriteContext>();
    install_unit_sprite_context(context);
    // A sprite left by an earlier test would be returned under the same key, such as Blob_player,
    // with that test's colours.
    map_sprite_registry().clear();
    animation_counters().reset();
    add_sprite("Blob", 0);
    add_sprite("BlobAlt", 7);
    Klass soldier;
    soldier.nid = "Soldier";
    soldier.map_sprite_nid = "Blob";
    db().classes.append(std::move(soldier));
    Klass ghost;
    ghost.nid = "Ghost";
    db().classes.append(std::move(ghost));
  }
  void TearDown() override {
    map_sprite_registry().clear();
    GraphicsTest::TearDown();
  }

  static Color3 blue(int index) { return find_default_palette("map_sprite_blue")->colors[index]; }
  static engine::Color rgb(Color3 c) { return {c.r, c.g, c.b, 255}; }
  // Forces alpha to 255, as rgb does, so comparisons look at colour alone.
  static engine::Color rgb_of(const Surface& s, int x, int y) {
    const engine::Color c = s.get_at(x, y);
    return {c.r, c.g, c.b, 255};
  }
  // The master colour marking a standing cell (row 0..2, cell 0..2) and a
  // moving cell (row 0..3, cell 0..3) of a sheet shifted by `shift`.
  static int stand_mark(int row, int cell, int shift = 0) { return (1 + row * 3 + cell + shift) % 15 + 1; }
  // The remainder plus one stays within 1 to 15, so no mark takes the background's entry 0. The
  // first standing cell gets 1 % 15 + 1 = 2, or 9 with a shift of 7. Sixteen moving cells share
  // fifteen marks: row 3, cell 3 wraps to 1, the same as row 0, cell 0.
  static int move_mark(int row, int cell, int shift = 0) { return (row * 4 + cell + shift) % 15 + 1; }

  static void add_sprite(const std::string& nid, int shift) {
    Surface stand = solid(192, 144, rgb(blue(0)), false);
    for (int row = 0; row < 3; ++row)
      for (int cell = 0; cell < 3; ++cell)
        engine::fill(stand, rgb(blue(stand_mark(row, cell, shift))), engine::Rect{cell * 64 + 28, row * 48 + 28, 6, 6});
    Surface move = solid(192, 160, rgb(blue(0)), false);
    for (int row = 0; row < 4; ++row)
      for (int cell = 0; cell < 4; ++cell)
        engine::fill(move, rgb(blue(move_mark(row, cell, shift))), engine::Rect{cell * 48 + 18, row * 40 + 18, 6, 6});
    MapSpritePrefab prefab;
    prefab.nid = nid;
    prefab.standing_image.set(stand);
    prefab.moving_image.set(move);
    resources().map_sprites.append(std::move(prefab));
  }

  // Entry i is the base plus i on each channel, so base {100, 0, 0} has {102, 2, 2} at entry 2. A
  // base channel above 240 would wrap past 255.
  static void add_palette(const std::string& nid, Color3 base) {
    std::vector<Color3> colors;
    for (int i = 0; i < 16; ++i)
      colors.push_back({static_cast<std::uint8_t>(base.r + i), static_cast<std::uint8_t>(base.g + i),
                        static_cast<std::uint8_t>(base.b + i)});
    resources().combat_palettes.append(Palette::from_list(nid, colors));
  }

  // The context holds only a raw pointer to the unit, so owned_ keeps a reference even when the
  // test drops its own.
  std::shared_ptr<UnitObject> make_unit(const std::string& nid, const std::string& klass = "Soldier",
                                        const std::string& team = "player") {
    auto unit = std::make_shared<UnitObject>(nid);
    unit->klass = klass;
    unit->team = team;
    context->units.push_back(unit.get());
    owned_.push_back(unit);
    return unit;
  }

  std::shared_ptr<FakeSpriteContext> context;

 private:
  // Every unit made lives as long as the test.
  std::vector<std::shared_ptr<UnitObject>> owned_;
};

}  // namespace qv::test
