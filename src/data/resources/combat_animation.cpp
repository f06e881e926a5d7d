/*
 * Turns a battle look into its saved row and back, and gives each weapon animation its own sheet
 * path. Rows hold no paths, so set_full_path has to run after restore, once the nids that go into
 * the file names are known. used_resources then only collects what was set there.
 */
#include "data/resources/combat_animation.h"

#include <fmt/format.h>

#include "data/resources/palette_pairs.h"
#include "data/resources/resource_values.h"
#include "utilities/record_error.h"

namespace qv {

namespace rv = resource_values;

CombatAnimation CombatAnimation::restore(const Value& row) {
  if (!row.is_dict()) throw RecordError("expected a dict");
  if (!row.find(Value("nid"))) throw RecordError("field \"nid\": missing");
  CombatAnimation anim;
  rv::read_field(row, "nid", [&](const Value& v) { anim.nid = rv::read_text(v); });
  rv::read_field(row, "palettes", [&](const Value& v) { anim.palettes = read_palette_pairs(v); });
  rv::read_field(row, "weapon_anims", [&](const Value& v) { anim.weapon_anims.restore(v); });
  return anim;
}

Value CombatAnimation::save() const {
  return Value::dict(
      {{"nid", nid}, {"weapon_anims", weapon_anims.save()}, {"palettes", save_palette_pairs(palettes)}});
}

// Only the folder of `path` counts, and its file name is dropped: for nid "Lord" with a weapon
// animation "Sword", "anims/x.png" gives "anims/Lord-Sword.png".
void CombatAnimation::set_full_path(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.parent_path();
  for (WeaponAnimation& weapon_anim : weapon_anims)
    weapon_anim.set_full_path(folder / fmt::format("{}-{}.png", nid, weapon_anim.nid));
}

ResourcePaths CombatAnimation::used_resources() const {
  ResourcePaths paths;
  for (const WeaponAnimation& weapon_anim : weapon_anims) paths.emplace_back(weapon_anim.full_path);
  return paths;
}

}  // namespace qv
