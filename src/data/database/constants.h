#pragma once
// The constants table: the game rules a project sets once (99 constants),
// read everywhere through `value`. The same record and catalog make the
// table of support constants.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "utilities/data.h"
#include "utilities/text_enum.h"
#include "utilities/value.h"

namespace qv {

// The editor input of a constant; the engine never converts by it.
enum class ConstantType { BOOL = 1, INT = 2, FLOAT = 3, STR = 4, MUSIC = 5, POSITIVE_INT = 6, NID = 7 };

// The editor group of a constant.
enum class ConstantTag {
  MAJOR_FEATURES,
  PAIR_UP,
  INVENTORY,
  LINE_OF_SIGHT,
  LEVELING,
  AI,
  WEXP,
  MUSIC,
  TITLE,
  AESTHETIC,
  EXP,
  OTHER,
  HIDDEN,
};

template <>
struct TextEnumTraits<ConstantTag> {
  static constexpr std::string_view type_name = "ConstantTag";
  static constexpr TextEnumEntry<ConstantTag> entries[] = {
      QV_ENUM_ENTRY(ConstantTag, MAJOR_FEATURES, "major_features"),
      QV_ENUM_ENTRY(ConstantTag, PAIR_UP, "pair_up"),
      QV_ENUM_ENTRY(ConstantTag, INVENTORY, "inventory"),
      QV_ENUM_ENTRY(ConstantTag, LINE_OF_SIGHT, "line_of_sight"),
      QV_ENUM_ENTRY(ConstantTag, LEVELING, "leveling"),
      QV_ENUM_ENTRY(ConstantTag, AI, "ai"),
      QV_ENUM_ENTRY(ConstantTag, WEXP, "wexp"),
      QV_ENUM_ENTRY(ConstantTag, MUSIC, "music"),
      QV_ENUM_ENTRY(ConstantTag, TITLE, "title"),
      QV_ENUM_ENTRY(ConstantTag, AESTHETIC, "aesthetic"),
      QV_ENUM_ENTRY(ConstantTag, EXP, "exp"),
      QV_ENUM_ENTRY(ConstantTag, OTHER, "other"),
      QV_ENUM_ENTRY(ConstantTag, HIDDEN, "hidden"),
  };
};

// A constant's kind: a ConstantType, or the list of allowed texts of a
// choice.
using ConstantAttr = std::variant<ConstantType, std::vector<std::string>>;

struct Constant {
  std::string nid;
  std::string name;                       // the editor label
  ConstantAttr attr = ConstantType::BOOL;
  Value value = false;
  // A ConstantTag text, or a plain text ("growth", "limit").
  std::string tag = "other";

  Constant() = default;
  Constant(std::string nid, std::string name, ConstantAttr attr, Value value = false,
           std::string tag = "other");

  void set_value(Value new_value) { value = std::move(new_value); }
  // The stored pair [nid, value].
  Value save() const;
  // The truth of the value as BOOL readers take it: false, 0, 0.0, null
  // and "" are off; every other value (any list included) is on.
  bool is_on() const;
};

class ConstantCatalog : public Data<Constant> {
 public:
  ConstantCatalog() = default;
  explicit ConstantCatalog(std::vector<Constant> rows);

  // The current value; a nid that names no constant throws
  // std::out_of_range "No such Constant <nid>".
  const Value& value(std::string_view nid) const;
  // The truth of `value(nid)` by the BOOL rule.
  bool is_on(std::string_view nid) const;
  // num_items + num_accessories.
  std::int64_t total_items() const;

  // The stored list of [nid, value] pairs in catalog order.
  Value save() const;
  // Lays stored [nid, value] pairs over the current values in place: a
  // pair naming no constant is passed over, a constant the list lacks keeps
  // its value, nothing is converted. A stored value that is no list of
  // pairs throws RecordError.
  void restore(const Value& pairs);
};

// The 99 game constants with their defaults, in catalog order.
std::vector<Constant> default_constants();
// The 18 support constants with their defaults, in catalog order.
std::vector<Constant> default_support_constants();

}  // namespace qv
