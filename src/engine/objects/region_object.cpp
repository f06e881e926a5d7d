/*
 * Copies a level's region record into a play-time region and saves or restores it together with
 * its free data dictionary.
 */
#include "engine/objects/region_object.h"

#include <array>
#include <string_view>

#include <fmt/format.h>

#include "utilities/record_error.h"

namespace qv {

std::shared_ptr<RegionObject> RegionObject::from_prefab(const Region& prefab) {
  auto region = std::make_shared<RegionObject>();
  // Assigns only the Region part, so data keeps its empty dictionary.
  static_cast<Region&>(*region) = prefab;
  return region;
}

Value RegionObject::save() const {
  Value saved = Region::save();
  saved.set_item("data", data);
  return saved;
}

std::shared_ptr<RegionObject> RegionObject::restore(const Value& dat) {
  static constexpr std::array<std::string_view, 9> kRequired = {
      "nid", "region_type", "position", "size", "sub_nid", "condition", "time_left", "only_once", "interrupt_move"};
  if (!dat.is_dict()) throw RecordError("region: expected a dict");
  // Checked before Region::restore, so the first absent key in this list is the one named.
  for (const std::string_view key : kRequired)
    if (!dat.find_text(key)) throw RecordError(fmt::format("region: key \"{}\": missing", key));
  auto region = std::make_shared<RegionObject>();
  static_cast<Region&>(*region) = Region::restore(dat);
  const Value* stored_data = dat.find_text("data");
  // Data of another type is ignored, which keeps data a dictionary.
  if (stored_data && stored_data->is_dict()) region->data = *stored_data;
  return region;
}

}  // namespace qv
