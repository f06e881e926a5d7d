/*
 * Reads and writes the saved row of an effect and reports the one sheet it needs. The row carries
 * neither the path nor the image, so a restored effect has an empty full_path. Until set_full_path
 * gives it one, used_resources has nothing to report.
 */
#include "data/resources/effect_animation.h"

#include "data/resources/palette_pairs.h"
#include "data/resources/resource_values.h"
#include "utilities/record_error.h"

namespace qv {

namespace rv = resource_values;

EffectAnimation EffectAnimation::restore(const Value& row) {
  if (!row.is_dict()) throw RecordError("expected a dict");
  if (!row.find(Value("nid"))) throw RecordError("field \"nid\": missing");
  EffectAnimation anim;
  rv::read_field(row, "nid", [&](const Value& v) { anim.nid = rv::read_text(v); });
  rv::read_field(row, "frames", [&](const Value& v) { anim.frames.restore(v); });
  rv::read_field(row, "poses", [&](const Value& v) { anim.poses.restore(v); });
  rv::read_field(row, "palettes", [&](const Value& v) { anim.palettes = read_palette_pairs(v); });
  return anim;
}

Value EffectAnimation::save() const {
  return Value::dict({{"nid", nid},
                      {"poses", poses.save()},
                      {"frames", frames.save()},
                      {"palettes", save_palette_pairs(palettes)}});
}

ResourcePaths EffectAnimation::used_resources() const {
  // An effect without a path yields an empty list, not a list holding an empty path.
  if (full_path.empty()) return {};
  return {full_path};
}

}  // namespace qv
