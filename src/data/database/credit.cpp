/*
 * Turns a credit's type into a heading and moves it between typed and stored form. A resource kind
 * is stored as its number and other types as text, so restoring tells them apart by the stored
 * value's own type.
 */
#include "data/database/credit.h"

#include <cctype>

#include "utilities/record_error.h"
#include "utilities/text_utils.h"

namespace qv {

std::string CreditEntry::header() const {
  if (const auto* type = std::get_if<ResourceType>(&credit_type)) {
    std::string text(resource_type_name(*type));
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      // "MAP_SPRITES" becomes "Map sprites". The casts matter because the character functions are
      // undefined for negative char values.
      text[i] = c == '_' ? ' '
                : i == 0 ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                         : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
  }
  return sub_nid;
}

Value CreditEntry::save_credit_type(const CreditType& type) {
  if (const auto* kind = std::get_if<ResourceType>(&type)) return Value(static_cast<int>(*kind));
  return Value(std::get<std::string>(type));
}

CreditType CreditEntry::restore_credit_type(const Value& stored) {
  if (stored.is_int()) {
    if (const auto kind = resource_type_from_number(stored.as_int())) return *kind;
    throw RecordError("no resource kind numbered " + std::to_string(stored.as_int()));
  }
  if (stored.is_string()) return stored.as_string();
  throw RecordError("expected a resource kind number or a text");
}

CreditEntry& CreditCatalog::create_new() {
  const std::string nid = get_next_name("New Entry", keys());
  CreditEntry entry;
  entry.nid = entry.sub_nid = nid;
  append(std::move(entry));
  // The local entry has been moved from, so the reference must come from the catalog.
  return *get(nid);
}

}  // namespace qv
