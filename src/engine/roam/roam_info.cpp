/*
 * Turns the roam state into a save record and back. The check registered for the record type runs
 * the same restore on a payload and returns its error text, or an empty string when restoring
 * works.
 */
#include "engine/roam/roam_info.h"

#include <string>

#include "utilities/record_error.h"
#include "utilities/save_format.h"
#include "utilities/saved_dict.h"

namespace qv {

namespace {
constexpr const char* kRecordType = "RoamInfo";
}

Value RoamInfo::save() const {
  // Both keys are written even without a roaming unit; the unit is then an empty Value.
  return Value::make_record(kRecordType, Value::dict({{"roam", roam},
                                                      {"roam_unit_nid", roam_unit_nid ? Value(*roam_unit_nid) : Value()}}));
}

RoamInfo RoamInfo::restore(const Value& saved) {
  // A record is unwrapped to its payload, while a bare payload is read as it is; the registered
  // check relies on the second case.
  const Value& fields = saved.is_record() ? *saved.as_record().payload : saved;
  RoamInfo info;
  info.roam = saved_value_or<bool>(fields, "roam", false);
  info.roam_unit_nid = saved_value_or<std::optional<NID>>(fields, "roam_unit_nid", std::nullopt);
  return info;
}

void register_roam_save_types(SaveTypes& types) {
  types.register_record(kRecordType, [](const Value& payload) -> std::string {
    try {
      RoamInfo::restore(payload);
      return {};
    } catch (const RecordError& error) {
      return error.what();
    }
  });
}

}  // namespace qv
