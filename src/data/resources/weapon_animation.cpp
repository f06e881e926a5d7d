/*
 * Converts a weapon animation to and from its saved dict, leaving frames and poses to their own
 * collections. Neither the sheet path nor the image is saved.
 */
#include "data/resources/weapon_animation.h"

#include "data/resources/resource_values.h"
#include "utilities/record_error.h"

namespace qv {

namespace rv = resource_values;

WeaponAnimation WeaponAnimation::restore(const Value& saved) {
  if (!saved.is_dict()) throw RecordError("expected a weapon animation dict");
  WeaponAnimation anim;
  if (!saved.find(Value("nid"))) throw RecordError("field \"nid\": missing");
  rv::read_field(saved, "nid", [&](const Value& v) { anim.nid = rv::read_text(v); });
  try {
    // The nid is read before this block so that an error in a frame or pose can name its
    // animation.
    rv::read_field(saved, "frames", [&](const Value& v) { anim.frames.restore(v); });
    rv::read_field(saved, "poses", [&](const Value& v) { anim.poses.restore(v); });
  } catch (const RecordError& error) {
    throw error.within(fmt::format("weapon animation \"{}\"", anim.nid));
  }
  return anim;
}

Value WeaponAnimation::save() const {
  return Value::dict({{"nid", nid}, {"poses", poses.save()}, {"frames", frames.save()}});
}

}  // namespace qv
