/*
 * Registers with a SaveTypes the variable-store record, with a check of its payload, and six
 * enumerations.
 */
#include "utilities/utility_save_types.h"

#include "utilities/direction.h"
#include "utilities/enums.h"
#include "utilities/primitive_counter.h"
#include "utilities/save_format.h"

namespace qv {

void register_utility_save_types(SaveTypes& types) {
  types.register_record(std::string(PrimitiveCounter::kRecordType), [](const Value& payload) {
    // The check gives an empty text for a dict and otherwise a message naming the type it got.
    return payload.is_dict() ? std::string() : "expected a dict of variables, got " + payload.type_name();
  });
  types.register_enum<Direction>();
  types.register_enum<Alignments>();
  types.register_enum<HAlignment>();
  types.register_enum<VAlignment>();
  types.register_enum<Orientation>();
  types.register_enum<Strike>();
}

}  // namespace qv
