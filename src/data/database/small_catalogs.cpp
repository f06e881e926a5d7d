// The editor operations of the small catalogs.
#include "data/database/lore.h"
#include "data/database/translation.h"
#include "data/database/var_slot.h"
#include "utilities/text_utils.h"

namespace qv {

Lore& LoreCatalog::create_new() {
  // The name is chosen against the nids in use, so the lookup at the end can only find the new
  // entry.
  const std::string nid = get_next_name("New Lore", keys());
  Lore lore;
  lore.nid = lore.name = lore.title = nid;
  append(std::move(lore));
  // The local was moved from by append, so the reference returned must come from the catalog.
  return *get(nid);
}

std::string TranslationCatalog::translate(std::string_view text) const {
  // A text without an entry comes back unchanged.
  if (const Translation* entry = get(text)) return entry->text;
  return std::string(text);
}

Translation& TranslationCatalog::add_new_default() {
  const std::string nid = get_next_name("word", keys());
  Translation entry;
  entry.nid = nid;
  append(std::move(entry));
  return *get(nid);
}

VarSlot& VarSlotCatalog::add_new_default() {
  const std::string nid = get_next_name("New Slot", keys());
  VarSlot slot;
  slot.nid = nid;
  append(std::move(slot));
  return *get(nid);
}

}  // namespace qv
