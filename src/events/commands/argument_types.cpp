/*
 * Turns the text of an event command's argument into a typed value, chosen by the name of the
 * argument's type. The small readers in `argument_text` parse numbers and cut text into pieces;
 * the converters build on them and throw on text they can't read. `make_types` ties each type name
 * to a family, its options, its tags and a converter, and a registry built once indexes the result
 * by name and by tag. `convert` looks the type up through `get`, runs its converter and turns an
 * exception into the unchanged text, so bad input reaches the caller as a text value and not as an
 * error.
 */
#include "events/commands/argument_types.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <unordered_map>

#include "data/database/difficulty_mode.h"
#include "data/database/region.h"
#include "data/database/region_highlight.h"
#include "utilities/enums.h"
#include "utilities/text_enum.h"
#include "utilities/text_utils.h"

namespace qv {

namespace argument_text {

// The result is a view into the caller's characters, so it lives no longer than they do. Text made
// only of blanks gives an empty view.
std::string_view strip(std::string_view text) {
  constexpr std::string_view blanks = " \t\n\r\f\v";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Checks the form by hand and copies the sign and digits to a buffer, because `std::from_chars`
// takes neither a leading "+" nor underscores. "+1_000" is copied as "1000" and gives 1000.
std::optional<std::int64_t> try_read_int(std::string_view text) {
  text = strip(text);
  // The limit keeps the copy inside `digits`: at most 40 characters are written to 48 places.
  // Longer text is refused even if it is mostly leading zeros.
  if (text.empty() || text.size() > 40) return std::nullopt;
  char digits[48];
  std::size_t length = 0;
  std::size_t at = 0;
  if (text[0] == '+' || text[0] == '-') {
    if (text[0] == '-') digits[length++] = '-';
    at = 1;
  }
  // An underscore must stand between two digits, so "1_0" reads as 10 while "_1", "1_" and "1__0"
  // are refused.
  bool after_digit = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c >= '0' && c <= '9') {
      digits[length++] = c;
      after_digit = true;
    } else if (c == '_' && after_digit && at + 1 < text.size() && text[at + 1] >= '0' && text[at + 1] <= '9') {
      after_digit = false;
    } else {
      return std::nullopt;
    }
  }
  std::int64_t value = 0;
  // A lone sign leaves no digits to read and a number beyond 64 bits is out of range; both set
  // `error` and give no value.
  const auto [end, error] = std::from_chars(digits, digits + length, value);
  if (error != std::errc() || end != digits + length) return std::nullopt;
  return value;
}

std::int64_t read_int(std::string_view text) {
  if (auto value = try_read_int(text)) return *value;
  throw std::invalid_argument("not a whole number");
}

// `is_float` decides what counts as a number; the loop then only drops underscores. The copy is
// also needed because `strtod` wants a terminated string, which a view doesn't promise.
double read_float(std::string_view text) {
  if (!is_float(text)) throw std::invalid_argument("not a number");
  std::string digits;
  for (char c : strip(text))
    if (c != '_') digits.push_back(c);
  errno = 0;
  return std::strtod(digits.c_str(), nullptr);
}

// Removes every parenthesis wherever it stands, matched or not: "(1,(2" becomes "1,2". The result
// is a new string, so a caller that splits it must keep it alive while using the pieces.
std::string without_parentheses(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '(' && c != ')') out.push_back(c);
  return out;
}

// Always gives at least one piece and keeps empty ones: "" gives one empty piece, "a,,b" three and
// "a," two. The pieces are not stripped and point into `text`.
std::vector<std::string_view> split(std::string_view text, char delim) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    const auto at = text.find(delim, start);
    if (at == std::string_view::npos) break;
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

}  // namespace argument_text

namespace {

using namespace argument_text;

template <TextEnum E>
constexpr auto enum_texts() {
  // Copies the texts out of the enum's own table at compile time, so an option list made this way
  // follows the enum when entries are added or renamed.
  std::array<std::string_view, std::size(TextEnumTraits<E>::entries)> texts{};
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = TextEnumTraits<E>::entries[i].text;
  return texts;
}

// --- element and whole-text converters of the table ---------------------

Value to_int(std::string_view text) { return Value(read_int(text)); }
Value to_float(std::string_view text) { return Value(read_float(text)); }

// Never throws: a word outside this list, misspelt or not, is false. Case doesn't matter, but
// blanks do, so " yes" is false unless the caller strips it first, as `to_sequence` does.
bool truth_of(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = detail::ascii_lower(c);
  return lower == "t" || lower == "true" || lower == "1" || lower == "y" || lower == "yes";
}
Value to_bool(std::string_view text) { return Value(truth_of(text)); }

// Only the three exact lower-case words give horizontal; any other text gives vertical without an
// exception.
Value to_orientation(std::string_view text) {
  const bool horizontal = text == "h" || text == "horiz" || text == "horizontal";
  return enum_to_value(horizontal ? Orientation::HORIZONTAL : Orientation::VERTICAL);
}

template <TextEnum E>
Value to_member(std::string_view text) {
  // An unknown text must throw here, so that `convert` hands back the text in place of a member.
  if (auto member = from_text<E>(text)) return enum_to_value(*member);
  throw std::invalid_argument("no such member");
}

// Sequences: split at the delimiter, strip, convert each piece.
template <Value (*Element)(std::string_view), bool AsTuple = false>
Value to_sequence(std::string_view text) {
  // One bad piece spoils the whole sequence: with `to_int`, "1,x,3" throws and `convert` returns
  // the text, not a shorter list. Empty pieces are kept, so "a,,b" as texts has three items.
  std::vector<Value> items;
  for (std::string_view piece : split(text, ',')) items.push_back(Element(strip(piece)));
  return AsTuple ? Value::tuple(std::move(items)) : Value::list(std::move(items));
}
Value as_text(std::string_view text) { return Value(text); }

// Dicts: key, value, key, value ... between commas; an odd count gives an
// empty table.
template <Value (*Val)(std::string_view)>
Value to_dict(std::string_view text) {
  // "HP,2,STR,1" gives four pieces and the table HP: 2, STR: 1. The count is tested before a value
  // is read, so "HP,x,STR" gives an empty table, while "HP,x" with `to_int` throws and stays a
  // text.
  const auto pieces = split(text, ',');
  Value out = Value::dict();
  if (pieces.size() % 2 != 0) return out;
  for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) out.set_item(Value(strip(pieces[i])), Val(strip(pieces[i + 1])));
  return out;
}

// --- the options -----------------------------------------------------------

constexpr std::string_view kBool[] = {"t", "true", "1", "y", "yes", "f", "false", "0", "n", "no"};
constexpr std::string_view kOrientation[] = {"h", "horiz", "horizontal", "v", "vert", "vertical"};
constexpr auto kAlign = enum_texts<Alignments>();
constexpr auto kHAlign = enum_texts<HAlignment>();
constexpr auto kVAlign = enum_texts<VAlignment>();
// Conversion doesn't consult the option lists: a type such as `Weather` has no converter, so
// `convert` returns even an unlisted word as it is.
constexpr std::string_view kSpecialMusicType[] = {"title_screen", "promotion", "class_change", "game_over"};
constexpr std::string_view kSlide[] = {"normal", "left", "right"};
constexpr std::string_view kDirection[] = {"open", "close"};
constexpr std::string_view kTableEntryType[] = {"type_skill", "type_base_item", "type_game_item", "type_unit",
                                                "type_class", "type_icon",      "type_portrait",  "type_chibi"};
constexpr std::string_view kFogOfWarType[] = {"classic", "strict", "hybrid"};
constexpr std::string_view kShakeType[] = {"default", "combat", "kill", "random", "celeste"};
constexpr std::string_view kAnimationType[] = {"north", "east", "west", "south", "fade"};
constexpr std::string_view kCardinalDirection[] = {"north", "east", "west", "south"};
constexpr std::string_view kEntryType[] = {"fade", "immediate", "warp", "swoosh"};
constexpr std::string_view kPlacement[] = {"giveup", "stack", "closest", "push"};
constexpr std::string_view kMovementType[] = {"normal", "fade", "immediate", "warp", "swoosh", "force"};
constexpr std::string_view kRemoveType[] = {"fade", "immediate", "warp", "swoosh"};
constexpr auto kRegionType = enum_texts<RegionType>();
constexpr auto kHighlightType = enum_texts<RegionHighlight>();
constexpr std::string_view kWeather[] = {"rain",  "sand",  "snow",   "fire",       "light",       "purple",     "dark",
                                         "smoke", "night", "sunset", "event_tile", "switch_tile", "fire_pillar"};
constexpr std::string_view kGrowthMethod[] = {"random", "fixed", "dynamic", "lucky", "bexp"};
constexpr std::string_view kLayerTransition[] = {"fade", "immediate"};
constexpr std::string_view kSpritePose[] = {"normal", "active", "moving", "stand_dir", "start_cast", "end_cast"};
constexpr std::string_view kSpriteDirection[] = {"up", "left", "right", "down"};
constexpr auto kRNGType = enum_texts<RNGOption>();

constexpr std::string_view kRawDataTags[] = {"d", "data"};
constexpr std::string_view kUnitFieldTags[] = {"f", "field"};
constexpr std::string_view kVarTags[] = {"v", "var"};
constexpr std::string_view kSkillAttrTags[] = {"s", "skill"};
constexpr std::string_view kItemAttrTags[] = {"i", "item"};

using F = ValidatorFamily;

// Options and tags are passed as spans, which don't own their elements; the arrays above sit at
// namespace scope so that they outlast the registry.
ArgumentType type_of(std::string_view name, F family, std::span<const std::string_view> options = {},
                     ArgumentConverter converter = nullptr, std::span<const std::string_view> tags = {}) {
  ArgumentType type;
  type.name = name;
  type.family = family;
  type.options = options;
  type.converter = converter;
  type.tags = tags;
  return type;
}
// Without a converter the type is still known to `get`, but `convert` returns its text unchanged.
ArgumentType base(std::string_view name, ArgumentConverter converter = nullptr) {
  return type_of(name, F::Base, {}, converter);
}
ArgumentType option(std::string_view name, std::span<const std::string_view> options,
                    ArgumentConverter converter = nullptr) {
  return type_of(name, F::Option, options, converter);
}
ArgumentType enumeration(std::string_view name, std::span<const std::string_view> options,
                         ArgumentConverter converter) {
  return type_of(name, F::Enum, options, converter);
}
ArgumentType sequence(std::string_view name, ArgumentConverter converter) {
  return type_of(name, F::Sequence, {}, converter);
}
ArgumentType dict(std::string_view name, ArgumentConverter converter) { return type_of(name, F::Dict, {}, converter); }
// The tags become extra lookup names in the registry, so `get("d")` and `get("RawDataValidator")`
// find the same entry.
ArgumentType brace_form(std::string_view name, std::span<const std::string_view> tags) {
  return type_of(name, F::Eval, {}, nullptr, tags);
}

// Every type, then the generic families. Names unique.
std::vector<ArgumentType> make_types() {
  // The number of items isn't checked: `Color3` turns "1,2" into a list of two. `Size` below sets
  // `AsTuple`, so "3,4" gives a tuple there and a list for `IntegerList`.
  constexpr auto ints = &to_sequence<to_int>;
  constexpr auto texts = &to_sequence<as_text>;
  std::vector<ArgumentType> types = {
      // Numbers, truth values and layout.
      base("Integer", to_int), base("PositiveInteger", to_int), base("WholeNumber", to_int), base("Time", to_int),
      base("Speed", to_int), base("Width", to_int), base("Float", to_float), base("Volume", to_float),
      option("Bool", kBool, to_bool), option("Orientation", kOrientation, to_orientation),
      enumeration("Align", kAlign, to_member<Alignments>), enumeration("HAlign", kHAlign, to_member<HAlignment>),
      enumeration("VAlign", kVAlign, to_member<VAlignment>),
      option("AlignOrPosition", kAlign, converters::align_or_position),
      // Sequences and tables.
      sequence("IntegerList", ints), sequence("Color3", ints), sequence("PositionOffset", ints),
      sequence("Size", &to_sequence<to_int, true>), sequence("BoolList", &to_sequence<to_bool>),
      sequence("StringList", texts), sequence("ExpressionList", texts), sequence("IllegalCharacterList", texts),
      sequence("CombatScript", texts), sequence("ItemList", texts), sequence("KlassList", texts),
      sequence("TagList", texts), sequence("ScreenPosition", converters::screen_position),
      sequence("PointList", converters::point_list), dict("StatList", &to_dict<to_int>),
      dict("ArgList", &to_dict<as_text>),
      // Places.
      base("Position", converters::position), base("FloatPosition", converters::float_position),
      base("OverworldLocation", converters::overworld_location),
      // Options that convert to themselves.
      option("SpecialMusicType", kSpecialMusicType), option("PhaseMusic", {}), option("Slide", kSlide),
      option("Direction", kDirection), option("TableEntryType", kTableEntryType),
      option("FogOfWarType", kFogOfWarType), option("ShakeType", kShakeType),
      option("AnimationType", kAnimationType), option("CardinalDirection", kCardinalDirection),
      option("EntryType", kEntryType), option("Placement", kPlacement), option("MovementType", kMovementType),
      option("RemoveType", kRemoveType), option("RegionType", kRegionType), option("HighlightType", kHighlightType),
      option("Weather", kWeather), option("GrowthMethod", kGrowthMethod),
      option("LayerTransition", kLayerTransition), option("SpritePose", kSpritePose),
      option("SpriteDirection", kSpriteDirection), option("RNGType", kRNGType),
      // The brace forms of the text evaluator.
      brace_form("RawDataValidator", kRawDataTags), brace_form("UnitFieldValidator", kUnitFieldTags),
      brace_form("VarValidator", kVarTags), brace_form("SkillAttrValidator", kSkillAttrTags),
      brace_form("ItemAttrValidator", kItemAttrTags),
  };
  // Names and free texts: the text as it is.
  for (std::string_view name :
       {"String",       "Nid",        "Expression",      "Speaker",        "ShopFlavor",
        "UnitField",    "GeneralVar", "Achievement",     "Region",         "OverworldEntity",
        "EventFunction", "Music",     "Sound",           "PortraitNid",    "Portrait",
        "Panorama",     "MapAnim",    "Tilemap",         "Icon",           "Font",
        "FontColor",    "Palette",    "Sprite",          "MaybeSprite",    "DialogVariant",
        "Affinity",     "AI",         "Team",            "Tag",            "Chapter",
        "UniqueUnit",   "Item",       "Skill",           "Party",          "Faction",
        "Klass",        "Lore",       "WeaponType",      "SupportRank",    "DifficultyMode",
        "OverworldNID", "Ability",    "ItemComponent",   "SkillComponent", "OverworldNodeNID",
        "OverworldNodeMenuOption",    "Event",           "Unit",           "GlobalUnit",
        "GlobalUnitOrConvoy",         "Group",           "StartingGroup",  "Layer",
        "SaveSlot"})
    types.push_back(base(name));
  ArgumentType evaluable = base("EvaluableString");
  // Set before the `push_back`, which stores a copy; a change to `evaluable` afterwards wouldn't
  // reach the table.
  evaluable.can_preprocess = false;
  types.push_back(evaluable);
  // The loop above builds its entries alike from a name alone, so the one that differs is found by
  // name and changed in place.
  for (auto& type : types)
    if (type.name == "Speaker") type.include_generic_completions = true;
  // The generic families themselves.
  types.push_back(sequence("SequenceValidator", texts));
  types.push_back(dict("DictValidator", &to_dict<as_text>));
  types.push_back(type_of("OptionValidator", F::Option));
  types.push_back(type_of("EnumValidator", F::Enum));
  types.push_back(type_of("EvalValidator", F::Eval));
  return types;
}

// `by_name` holds pointers to elements of `types`, so `types` must not grow, shrink or be
// reordered once the constructor has run, and a copy of the registry would still point into the
// first one.
struct TypeRegistry {
  std::vector<ArgumentType> types = make_types();
  std::vector<std::string_view> names;
  std::unordered_map<std::string_view, const ArgumentType*> by_name;

  TypeRegistry() {
    // All type names go in before any tag, so a tag spelt like a type name can't take its place,
    // and `names` lists types first, then tags.
    for (const auto& type : types) add(type.name, type);
    for (const auto& type : types)
      for (std::string_view tag : type.tags) add(tag, type);
  }
  void add(std::string_view name, const ArgumentType& type) {
    // `emplace` leaves an existing entry alone, so the first use of a name wins; adding to `names`
    // only on success keeps it free of duplicates and in step with the map.
    if (by_name.emplace(name, &type).second) names.push_back(name);
  }
};

// Constant data, made at the first use.
const TypeRegistry& registry() {
  // A local static is built once, even when several threads arrive together, and never moves, so
  // the pointers from `get` stay valid until the program shuts down.
  static const TypeRegistry built;
  return built;
}

// Takes off one star only: "*Integer" is looked up as "Integer", but "**Integer" becomes
// "*Integer", which isn't a known name.
std::string_view unstarred(std::string_view name) {
  if (name.starts_with('*')) name.remove_prefix(1);
  return name;
}

}  // namespace

// Accepts a type name or a tag, in exact case. The empty test follows the removal of the star, so
// "*" alone also gives null.
const ArgumentType* get(std::string_view type_name) {
  type_name = unstarred(type_name);
  if (type_name.empty()) return nullptr;
  const auto& by_name = registry().by_name;
  auto found = by_name.find(type_name);
  return found == by_name.end() ? nullptr : found->second;
}

// Empty type names and empty texts give a default `Value` before any lookup, so converters reached
// from here never see an empty text. For `Position`, "3,4" gives the tuple (3, 4), while "3,x"
// throws inside and comes back as the text "3,x".
Value convert(std::string_view type_name, std::string_view text) {
  if (type_name.empty() || text.empty()) return Value();
  const ArgumentType* type = get(type_name);
  if (!type || !type->converter) return Value(text);
  try {
    return type->converter(text);
  } catch (...) {
    return Value(text);
  }
}

// Returns a copy of the list, tags included, so the caller may sort or change it without touching
// the registry.
std::vector<std::string_view> argument_type_names() { return registry().names; }

}  // namespace qv
