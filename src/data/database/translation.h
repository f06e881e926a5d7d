#pragma once
// Translations: replacement texts keyed by the text they replace.

#include <string>
#include <string_view>
#include <tuple>

#include "utilities/data.h"
#include "utilities/prefab.h"

namespace qv {

struct Translation : Prefab<Translation> {
  std::string nid;  // the text to replace
  std::string text;

  static constexpr auto fields() {
    return std::tuple{field("nid", &Translation::nid), field("text", &Translation::text)};
  }
};

class TranslationCatalog : public Data<Translation> {
 public:
  // The replacement of `text`, or `text` itself when there is none.
  std::string translate(std::string_view text) const;
  // Appends an entry with the next free nid from "word" and no text.
  Translation& add_new_default();
};

}  // namespace qv
