/*
 * Looks up replacement texts and appends blank entries.
 */
#include "data/database/translation.h"

#include "utilities/text_utils.h"

namespace qv {

std::string TranslationCatalog::translate(std::string_view text) const {
  // Only a missing entry falls back to the input; an entry whose text is still empty translates to
  // an empty string.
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

}  // namespace qv
