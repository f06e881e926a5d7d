/*
 * Makes SourceType known to the save format's enumeration types.
 */
#include "engine/objects/source_type.h"

#include "utilities/save_format.h"

namespace qv {

void register_object_save_types(SaveTypes& types) { types.register_enum<SourceType>(); }

}  // namespace qv
