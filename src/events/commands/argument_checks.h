#pragma once
// What a project editor asks of an argument type besides conversion:
// whether a text is acceptable for a keyword of that type (`validate`),
// and which values it may offer while the author types (`valid_entries`).
// The engine itself never calls these; they answer against the database,
// resources and engine images they are given (empty ones when none are).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class Database;
class Resources;
class SpriteDict;
struct LevelPrefab;

// A completion: the name shown (or none) and the value inserted.
struct ArgumentEntry {
  std::optional<std::string> name;
  std::string value;
  friend bool operator==(const ArgumentEntry&, const ArgumentEntry&) = default;
};

struct ArgumentCatalogs {
  Database* db = nullptr;
  const Resources* resources = nullptr;
  const SpriteDict* sprites = nullptr;
};

// The accepted answer (the text, or for some types a number, a list or
// true), else nothing (false for the few types that answer a truth value).
// An unknown or empty type name accepts the text.
Value validate(std::string_view type_name, std::string_view text, const LevelPrefab* level,
               ArgumentCatalogs catalogs = {});

// The completions for a keyword of that type in the level of that nid;
// `text` is what the author has typed (the brace forms read it).
std::vector<ArgumentEntry> valid_entries(std::string_view type_name, const std::optional<NID>& level_nid,
                                         std::string_view text = {}, ArgumentCatalogs catalogs = {});

}  // namespace qv
