/*
 * Appends a slot under a free nid and returns the stored one, found by that nid.
 */
#include "data/database/var_slot.h"

#include "utilities/text_utils.h"

namespace qv {

VarSlot& VarSlotCatalog::add_new_default() {
  const std::string nid = get_next_name("New Slot", keys());
  VarSlot slot;
  slot.nid = nid;
  append(std::move(slot));
  return *get(nid);
}

}  // namespace qv
