/*
 * Keeps a team's palettes and combat colour in play, starting from its database record and
 * changing apart from it. Saves hold the current values, so restore does not consult the record;
 * only combat_color_diverged compares the two.
 */
#include "engine/objects/team_object.h"

#include "data/database/database.h"
#include "data/database/team.h"
#include "utilities/saved_dict.h"

namespace qv {
namespace {

Value optional_text(const std::optional<std::string>& text) { return text ? Value(*text) : Value(); }

// Nothing and an empty text both mean no change, so a palette cannot be cleared this way.
void replace_when_given(std::optional<std::string>& member, const std::optional<std::string>& value) {
  if (value && !value->empty()) member = value;
}

}  // namespace

std::shared_ptr<TeamObject> TeamObject::from_prefab(const Team& prefab) {
  auto team = std::make_shared<TeamObject>();
  team->nid = prefab.nid;
  team->map_sprite_palette = prefab.map_sprite_palette;
  team->combat_variant_palette = prefab.combat_variant_palette;
  team->combat_color = prefab.combat_color;
  return team;
}

// Each argument acts alone: "blue", "" and nothing change the map sprite palette and leave the
// other two.
void TeamObject::change_palettes(const std::optional<std::string>& map_sprite,
                                 const std::optional<std::string>& combat_variant,
                                 const std::optional<std::string>& color) {
  replace_when_given(map_sprite_palette, map_sprite);
  replace_when_given(combat_variant_palette, combat_variant);
  // combat_color is a plain string and not an optional, so it cannot go through the helper.
  if (color && !color->empty()) combat_color = *color;
}

bool TeamObject::combat_color_diverged() const {
  const Team* prefab = db().teams.get(nid);
  // A team without a database record counts as diverged.
  return !prefab || prefab->combat_color != combat_color;
}

Value TeamObject::save() const {
  return Value::dict({{"nid", nid},
                      {"map_sprite_palette", optional_text(map_sprite_palette)},
                      {"combat_variant_palette", optional_text(combat_variant_palette)},
                      {"combat_color", combat_color}});
}

std::shared_ptr<TeamObject> TeamObject::restore(const Value& s_dict) {
  auto team = std::make_shared<TeamObject>();
  // Only the nid is required; an absent palette stays unset and an absent colour becomes "red".
  team->nid = saved_value<NID>(s_dict, "nid");
  team->map_sprite_palette = saved_value_or<std::optional<std::string>>(s_dict, "map_sprite_palette", {});
  team->combat_variant_palette = saved_value_or<std::optional<std::string>>(s_dict, "combat_variant_palette", {});
  team->combat_color = saved_value_or<std::string>(s_dict, "combat_color", "red");
  return team;
}

}  // namespace qv
