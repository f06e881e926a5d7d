#include "events/commands/argument_checks.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <type_traits>
#include <unordered_map>

#include "data/database/component_class.h"
#include "data/database/component_registry.h"
#include "data/database/database.h"
#include "data/database/level_prefab.h"
#include "data/resources/resource_catalogs.h"
#include "data/resources/resources.h"
#include "data/resources/tilemap_prefab.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/sprite_names.h"
#include "events/commands/argument_types.h"
#include "events/commands/event_command_kind.h"
#include "events/record_attributes.h"
#include "utilities/text_utils.h"

namespace qv {
namespace {

using Entries = std::vector<ArgumentEntry>;
using argument_text::split;
using argument_text::strip;
using argument_text::try_read_int;

// What one question sees.
struct CheckContext {
  Database& db;
  const Resources& resources;
  const SpriteDict& sprites;
  const LevelPrefab* level = nullptr;  // validate: the record; entries: found by nid
  std::string_view text;
};

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = detail::ascii_lower(c);
  return out;
}

template <typename Record>
std::optional<std::string> name_of(const Record& record) {
  if constexpr (requires { record.name.has_value(); })
    return record.name;
  else if constexpr (requires { std::string(record.name); })
    return std::string(record.name);
  else
    return std::nullopt;
}

template <typename Catalog>
Entries entries_of(const Catalog& catalog, bool with_names) {
  Entries out;
  for (const auto& [nid, record] : catalog.items())
    out.push_back({with_names ? name_of(*record) : std::nullopt, nid});
  return out;
}

Entries plain(std::initializer_list<std::string_view> values) {
  Entries out;
  for (std::string_view value : values) out.push_back({std::nullopt, std::string(value)});
  return out;
}

void append(Entries& to, const Entries& more) { to.insert(to.end(), more.begin(), more.end()); }

Value accept_if(bool accepted, std::string_view text) { return accepted ? Value(text) : Value(); }

constexpr std::string_view kUnitPlaceholders[] = {"{unit}", "{unit1}", "{unit2}"};
bool is_unit_placeholder(std::string_view text) {
  return std::ranges::find(kUnitPlaceholders, text) != std::end(kUnitPlaceholders);
}
Entries unit_placeholders() { return plain({"{unit}", "{unit1}", "{unit2}"}); }

constexpr std::string_view kDialogVariants[] = {"thought_bubble", "noir",         "hint",
                                                "narration",      "narration_top", "cinematic",
                                                "clear",          "boss_convo_left", "boss_convo_right",
                                                "overworld_narration"};

// The `Style` of every `speak_style` command of the project's plain scripts.
std::vector<std::string> defined_speak_styles(Database& db) {
  std::vector<std::string> styles;
  for (const auto& [where, command] : db.events.inspector.find_all_calls_of_command("speak_style"))
    if (const Value* style = command->argument("Style"); style && style->is_string()) styles.push_back(style->str());
  return styles;
}

// The tilemap of the level, checked: nothing when the nid names none.
const TileMapPrefab* tilemap_of(const CheckContext& c) {
  if (!c.level || !c.level->tilemap) return nullptr;
  return c.resources.tilemaps.get(*c.level->tilemap);
}

// A list of whole numbers of the given length and range, else nothing.
Value int_list(std::string_view text, std::size_t count, std::int64_t low, std::int64_t high) {
  const auto pieces = split(text, ',');
  if (pieces.size() != count) return Value();
  std::vector<Value> numbers;
  for (std::string_view piece : pieces) {
    const auto number = try_read_int(piece);
    if (!number || *number < low || *number > high) return Value();
    numbers.push_back(Value(*number));
  }
  return Value(text);
}

Value check_position(const CheckContext& c, bool floats) {
  const auto pieces = split(c.text, ',');
  if (pieces.size() == 1) {
    const std::string text(c.text);
    if (is_unit_placeholder(text) || text == "{position}") return Value(c.text);
    if (c.level && c.level->units.contains(text)) return Value(c.text);
    if (!floats && c.level && std::ranges::any_of(c.level->regions, [&](const auto& r) { return r.nid == text; }))
      return Value(c.text);
    return Value();
  }
  if (pieces.size() != 2) return Value();
  double coordinate[2];
  for (int i = 0; i < 2; ++i) {
    if (floats) {
      const std::string piece = argument_text::without_parentheses(pieces[i]);
      if (!is_float(piece)) return Value();
      coordinate[i] = argument_text::read_float(piece);
    } else {
      const auto number = try_read_int(pieces[i]);
      if (!number) return Value();
      coordinate[i] = static_cast<double>(*number);
    }
  }
  if (!c.level || !c.level->tilemap) return Value(c.text);
  // A tilemap nid that names no tilemap cannot bound the position.
  const TileMapPrefab* tilemap = tilemap_of(c);
  if (!tilemap) return Value();
  const bool inside = coordinate[0] >= 0 && coordinate[0] <= tilemap->width - 1 && coordinate[1] >= 0 &&
                      coordinate[1] <= tilemap->height - 1;
  return accept_if(inside, c.text);
}

struct Check {
  std::function<Value(const CheckContext&)> validate;
  std::function<Entries(const CheckContext&)> entries;
};

Value any_text(const CheckContext& c) { return Value(c.text); }
Entries no_entries(const CheckContext&) { return {}; }

// A name from one catalog of the database, offered bare or with its record's name.
template <auto Member>
Value database_accepts(const CheckContext& c) {
  return accept_if((c.db.*Member).contains(c.text), c.text);
}
template <auto Member>
Entries database_entries(const CheckContext& c) {
  return entries_of(c.db.*Member, false);
}
template <auto Member>
Entries named_database_entries(const CheckContext& c) {
  return entries_of(c.db.*Member, true);
}

// A name from one catalog of the resources ("None" too for the music).
template <auto Member>
Value resource_accepts(const CheckContext& c) {
  return accept_if((c.resources.*Member).contains(c.text), c.text);
}
template <auto Member>
Value resource_or_none_accepts(const CheckContext& c) {
  return accept_if((c.resources.*Member).contains(c.text) || c.text == "None", c.text);
}
template <auto Member>
Entries resource_entries(const CheckContext& c) {
  return entries_of(c.resources.*Member, false);
}

Check option_check(const ArgumentType& type) {
  const bool exact = type.name == "RNGType" || type.name == "AlignOrPosition";
  return {[&type, exact](const CheckContext& c) {
            const std::string probe = exact ? std::string(c.text) : lower(c.text);
            if (type.name == "AlignOrPosition" && split(c.text, ',').size() == 2)
              return int_list(c.text, 2, INT64_MIN, INT64_MAX);
            return accept_if(std::ranges::find(type.options, probe) != type.options.end(), c.text);
          },
          [&type](const CheckContext& c) {
            Entries out;
            if (type.name == "PhaseMusic") {
              for (const std::string& key : c.db.music_keys()) out.push_back({std::nullopt, key});
              return out;
            }
            for (std::string_view option : type.options) out.push_back({std::nullopt, std::string(option)});
            return out;
          }};
}

Value global_unit(const CheckContext& c) {
  const std::string text(c.text);
  if (is_unit_placeholder(text)) return Value(true);
  if ((c.level && c.level->units.contains(text)) || c.db.units.contains(text)) return Value(c.text);
  return Value();
}
Entries global_unit_entries(const CheckContext& c) {
  Entries out = entries_of(c.db.units, true);
  append(out, unit_placeholders());
  return out;
}

int save_slot_count(const Database& db) {
  const Value& count = db.constants.value("num_save_slots");
  return count.is_number() ? static_cast<int>(count.as_number()) : 3;
}

Value int_check(std::string_view text, std::int64_t low) {
  const auto number = try_read_int(text);
  return number && *number >= low ? Value(*number) : Value();
}

// What a brace form of the text evaluator reads while the author types
// it: the text after its first ":", without the brace groups nested in it
// (each from a "{" through the last "}" after it with no ")" between).
std::string brace_form_text(std::string_view text) {
  if (const auto colon = text.find(':'); colon != std::string_view::npos) text.remove_prefix(colon + 1);
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '{') {
      const std::size_t stop = std::min(text.find(')', i), text.size());
      const std::size_t close = text.substr(0, stop).rfind('}');
      if (close != std::string_view::npos && close > i) {
        i = close + 1;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

Entries values_of(const std::vector<std::string>& values) {
  Entries out;
  for (const std::string& value : values) out.push_back({std::nullopt, value});
  return out;
}

std::string text_of(const Value& value) { return value.str(); }

// "{d:" table, then a key, a row and column, or a row search "[col=value, ...]".
Entries raw_data_entries(const CheckContext& c) {
  const std::string text = brace_form_text(c.text);
  if (text.empty()) return {};
  const auto parts = split(text, '.');
  if (parts.size() == 1) return entries_of(c.db.raw_data, false);
  const RawDataPrefab* table = c.db.raw_data.get_prefab(parts[0]);
  if (!table || parts.size() > 3) return {};
  const bool list = table->dtype == "list";
  if (parts.size() == 3) return list ? values_of(table->oattrs) : Entries{};
  const std::string_view second = parts[1];
  if (list && second.starts_with('[')) {
    if (second.ends_with(']')) return {};
    const std::string_view term = strip(split(second.substr(1), ',').back());
    const auto equals = term.find('=');
    if (equals == std::string_view::npos) return values_of(table->oattrs);
    const std::string_view column = strip(term.substr(0, equals));
    if (std::ranges::find(table->oattrs, column) == table->oattrs.end()) return {};
    Entries out;
    for (const Value& row : table->lovalue)
      if (const Value* cell = row.find_text(column)) out.push_back({std::nullopt, text_of(*cell)});
    return out;
  }
  if (!list && table->dtype != "kv") return {};
  const Value keyed = table->value();
  Entries out;
  for (const auto& [key, row] : keyed.as_dict().entries) out.push_back({std::nullopt, text_of(key)});
  return out;
}

// "{f:" an owner ("_unit", "_unit2", a unit or class nid), then a field name.
Entries unit_field_entries(const CheckContext& c) {
  const std::string text = brace_form_text(c.text);
  const auto parts = split(text, '.');
  if (parts.size() == 1) {
    Entries out = entries_of(c.db.units, false);
    append(out, entries_of(c.db.classes, false));
    append(out, plain({"_unit", "_unit2"}));
    return out;
  }
  if (parts.size() != 2) return {};
  std::vector<std::string> keys;
  const auto add_keys = [&keys](const auto& record) {
    for (const auto& [key, value] : record.free_fields)
      if (std::ranges::find(keys, key) == keys.end()) keys.push_back(key);
  };
  const std::string_view owner = parts[0];
  if (owner == "_unit" || owner == "_unit2") {
    for (const auto& unit : c.db.units) add_keys(unit);
    for (const auto& klass : c.db.classes) add_keys(klass);
  } else if (const UnitPrefab* unit = c.db.units.get(owner)) {
    add_keys(*unit);
  } else if (const Klass* klass = c.db.classes.get(owner)) {
    add_keys(*klass);
  }
  return values_of(keys);
}

// The rows of argument_checks.def: the questions each type answers.

Entries shop_flavor_entries(const CheckContext&) { return plain({"vendor", "armory"}); }

// The free field keys of every unit of the database, sorted.
Entries unit_field_key_entries(const CheckContext& c) {
  std::set<std::string> keys;
  for (const auto& unit : c.db.units)
    for (const auto& [key, value] : unit.free_fields) keys.insert(key);
  Entries out;
  for (const std::string& key : keys) out.push_back({std::nullopt, key});
  return out;
}

// The game variables of the database, then those the level's events use.
Entries variable_entries(const CheckContext& c) {
  Entries out = entries_of(c.db.game_var_slots, false);
  for (const std::string& name : c.db.events.inspector.find_all_variables_in_level(c.level ? c.level->nid : ""))
    out.push_back({std::nullopt, name});
  return out;
}

// "{s:" and "{i:": a skill (item) nid, a dot and one of its attributes.
template <auto Catalog>
Value record_attribute_accepts(const CheckContext& c) {
  const std::string text = brace_form_text(c.text);
  const auto parts = split(text, '.');
  if (parts.size() != 2) return Value();
  const auto* record = (c.db.*Catalog).get(parts[0]);
  if (!record) return Value();
  const auto names = record_attribute_names(*record);
  return accept_if(std::ranges::find(names, parts[1]) != names.end(), c.text);
}

template <auto Catalog>
Entries record_attribute_entries(const CheckContext& c) {
  using Record = std::remove_cvref_t<decltype(*(std::declval<Database&>().*Catalog).get(""))>;
  const std::string text = brace_form_text(c.text);
  const auto parts = split(text, '.');
  if (parts.size() == 1) return entries_of(c.db.*Catalog, false);
  if (parts.size() != 2) return Entries{};
  const Record* record = (c.db.*Catalog).get(parts[0]);
  return values_of(record ? record_attribute_names(*record) : record_attribute_names(Record()));
}

Entries region_entries(const CheckContext& c) {
  Entries out;
  if (c.level)
    for (const auto& region : c.level->regions) out.push_back({std::nullopt, region.nid});
  return out;
}

Value event_function_accepts(const CheckContext& c) {
  return accept_if(std::ranges::any_of(get_commands(), [&](const auto& k) { return k.nid == c.text; }), c.text);
}

Entries event_function_entries(const CheckContext&) {
  Entries out;
  for (const auto& kind : get_commands())
    if (kind.tag != Tags::HIDDEN) out.push_back({std::nullopt, std::string(kind.nid)});
  return out;
}

Value portrait_accepts(const CheckContext& c) {
  return accept_if(c.db.units.contains(c.text) || c.resources.portraits.contains(c.text) ||
                       is_unit_placeholder(c.text),
                   c.text);
}

Entries portrait_entries(const CheckContext& c) {
  Entries out = entries_of(c.resources.portraits, false);
  append(out, unit_placeholders());
  append(out, entries_of(c.db.units, true));
  return out;
}

// An icon answers a truth value: whether any 16-pixel sheet names it.
Value icon_accepts(const CheckContext& c) {
  for (const auto& sheet : c.resources.icons16)
    if (sheet.get_index(c.text)) return Value(true);
  return Value(false);
}

Entries icon_entries(const CheckContext& c) {
  Entries out;
  for (const auto& sheet : c.resources.icons16)
    for (const auto& [name, index] : sheet.subicon_dict()) out.push_back({std::nullopt, name});
  return out;
}

// Fonts, font colours, palettes and sprites are the loaded engine's own.
Value font_accepts(const CheckContext& c) { return accept_if(c.resources.fonts.contains(c.text), c.text); }
Entries font_entries(const CheckContext& c) { return entries_of(c.resources.fonts, false); }

std::vector<std::string> convo_palette_names(const Resources& resources) {
  std::vector<std::string> names;
  if (const auto* convo = resources.fonts.get("convo"))
    for (const auto& [name, colors] : convo->palettes) names.push_back(name);
  return names;
}

Value font_color_accepts(const CheckContext& c) {
  const auto names = convo_palette_names(c.resources);
  return accept_if(std::ranges::find(names, c.text) != names.end(), c.text);
}

Entries font_color_entries(const CheckContext& c) { return values_of(convo_palette_names(c.resources)); }

Value palette_accepts(const CheckContext& c) {
  return accept_if(c.resources.combat_palettes.contains(c.text), c.text);
}

Entries palette_entries(const CheckContext& c) {
  Entries out;
  for (const std::string& nid : c.resources.combat_palettes.keys()) out.push_back({nid, nid});
  return out;
}

template <bool OrNone>
Value sprite_accepts(const CheckContext& c) {
  return accept_if(c.sprites.contains(c.text) || (OrNone && c.text == "None"), c.text);
}

template <bool OrNone>
Entries sprite_entries(const CheckContext& c) {
  Entries out;
  for (const std::string& name : engine_sprite_names(c.sprites, c.resources)) out.push_back({name, name});
  if (OrNone) out.push_back({std::nullopt, "None"});
  return out;
}

Value dialog_variant_accepts(const CheckContext& c) {
  if (std::ranges::find(kDialogVariants, c.text) != std::end(kDialogVariants)) return Value(c.text);
  const auto styles = defined_speak_styles(c.db);
  return accept_if(std::ranges::find(styles, c.text) != styles.end(), c.text);
}

Entries dialog_variant_entries(const CheckContext& c) {
  Entries out;
  for (std::string_view variant : kDialogVariants) out.push_back({std::nullopt, std::string(variant)});
  for (const std::string& style : defined_speak_styles(c.db)) out.push_back({std::nullopt, style});
  return out;
}

Value ability_accepts(const CheckContext& c) {
  return accept_if(c.db.items.contains(c.text) || c.db.skills.contains(c.text), c.text);
}

Entries ability_entries(const CheckContext& c) {
  Entries out = entries_of(c.db.items, true);
  append(out, entries_of(c.db.skills, true));
  return out;
}

// A component class of one registry, named by `Registry()`.
template <auto Registry>
Value component_accepts(const CheckContext& c) {
  return accept_if(Registry().find(c.text), c.text);
}

template <auto Registry>
Entries component_entries(const CheckContext&) {
  Entries out;
  for (const auto& klass : Registry().classes()) out.push_back({std::nullopt, klass->nid()});
  return out;
}

Value overworld_node_accepts(const CheckContext& c) {
  for (const auto& overworld : c.db.overworlds)
    if (overworld.overworld_nodes.contains(c.text)) return Value(c.text);
  return Value();
}

Entries overworld_node_entries(const CheckContext& c) {
  Entries out;
  for (const auto& overworld : c.db.overworlds) append(out, entries_of(overworld.overworld_nodes, true));
  return out;
}

Value node_menu_option_accepts(const CheckContext& c) {
  for (const auto& overworld : c.db.overworlds)
    for (const auto& node : overworld.overworld_nodes)
      if (node.menu_options.contains(c.text)) return Value(c.text);
  return Value();
}

Entries node_menu_option_entries(const CheckContext& c) {
  Entries out;
  for (const auto& overworld : c.db.overworlds)
    for (const auto& node : overworld.overworld_nodes)
      for (const auto& option : node.menu_options) out.push_back({option.option_name, option.nid});
  return out;
}

Value event_accepts(const CheckContext& c) {
  return accept_if(!c.db.events.get_by_nid_or_name(c.text, c.level ? c.level->nid : "").empty(), c.text);
}

Entries event_entries(const CheckContext& c) {
  Entries out;
  for (EventPrefab* event : c.db.events.get_by_level(c.level ? c.level->nid : ""))
    out.push_back({event->name, event->nid()});
  return out;
}

// A unit of the level; without a level any text goes.
Value level_unit_accepts(const CheckContext& c) {
  if (!c.level) return Value(c.text);
  if (is_unit_placeholder(c.text)) return Value(true);
  return accept_if(c.level->units.contains(c.text), c.text);
}

Entries level_unit_entries(const CheckContext& c) {
  if (!c.level) return Entries{};
  Entries out;
  for (const auto& unit : c.level->units) {
    const UnitPrefab* prefab = c.db.units.get(unit.nid());
    out.push_back({prefab ? prefab->name : std::nullopt, unit.nid()});
  }
  append(out, unit_placeholders());
  return out;
}

Value unit_or_convoy_accepts(const CheckContext& c) {
  if (lower(c.text) == "convoy") return Value(c.text);
  return global_unit(c);
}

Entries unit_or_convoy_entries(const CheckContext& c) {
  Entries out = global_unit_entries(c);
  out.push_back({std::nullopt, "convoy"});
  return out;
}

Entries group_entries(const CheckContext& c) {
  Entries out;
  if (c.level)
    for (const auto& group : c.level->unit_groups) out.push_back({std::nullopt, group.nid});
  return out;
}

bool is_level_group(const CheckContext& c) {
  return c.level && std::ranges::any_of(c.level->unit_groups, [&](const auto& g) { return g.nid == c.text; });
}

Value group_accepts(const CheckContext& c) { return accept_if(is_level_group(c), c.text); }

// A group, "starting", or a pair of whole numbers; only within a level.
Value starting_group_accepts(const CheckContext& c) {
  if (!c.level) return Value();
  const auto pieces = split(c.text, ',');
  const bool pair = pieces.size() == 2 && try_read_int(pieces[0]) && try_read_int(pieces[1]);
  return accept_if(pair || lower(c.text) == "starting" || is_level_group(c), c.text);
}

Entries starting_group_entries(const CheckContext& c) {
  Entries out = group_entries(c);
  out.push_back({std::nullopt, "starting"});
  return out;
}

// A level without a tilemap, or naming none, has no layers to accept.
Value layer_accepts(const CheckContext& c) {
  const TileMapPrefab* tilemap = tilemap_of(c);
  return accept_if(tilemap && tilemap->layers.contains(c.text), c.text);
}

Entries layer_entries(const CheckContext& c) {
  const TileMapPrefab* tilemap = tilemap_of(c);
  return tilemap ? entries_of(tilemap->layers, false) : Entries{};
}

Value save_slot_accepts(const CheckContext& c) {
  if (lower(c.text) == "suspend") return Value(c.text);
  const auto slot = try_read_int(c.text);
  return accept_if(slot && *slot >= 0 && *slot < save_slot_count(c.db), c.text);
}

Entries save_slot_entries(const CheckContext& c) {
  Entries out;
  for (int slot = 0; slot < save_slot_count(c.db); ++slot) out.push_back({std::nullopt, std::to_string(slot)});
  out.push_back({std::nullopt, "suspend"});
  return out;
}

// Types whose conversion changes the text: they answer the number.
template <std::int64_t Low>
Value int_at_least(const CheckContext& c) {
  return int_check(c.text, Low);
}

Value float_accepts(const CheckContext& c) { return accept_if(is_float(c.text), c.text); }

Value integer_list_accepts(const CheckContext& c) {
  return int_list(c.text, split(c.text, ',').size(), INT64_MIN, INT64_MAX);
}

Value color3_accepts(const CheckContext& c) { return int_list(c.text, 3, 0, 255); }
Value int_pair_accepts(const CheckContext& c) { return int_list(c.text, 2, INT64_MIN, INT64_MAX); }

// Pairs of a stat nid and a whole number.
Value stat_list_accepts(const CheckContext& c) {
  const auto pieces = split(c.text, ',');
  if (pieces.size() % 2 != 0) return Value();
  for (std::size_t i = 0; i + 1 < pieces.size(); i += 2)
    if (!c.db.stats.contains(strip(pieces[i])) || !try_read_int(pieces[i + 1])) return Value();
  return Value(c.text);
}

// A comma-separated list whose every piece one catalog of the database names.
template <auto Member>
Value each_in_accepts(const CheckContext& c) {
  for (std::string_view piece : split(c.text, ','))
    if (!(c.db.*Member).contains(strip(piece))) return Value();
  return Value(c.text);
}

Value tile_position_accepts(const CheckContext& c) { return check_position(c, false); }
Value float_position_accepts(const CheckContext& c) { return check_position(c, true); }

std::unordered_map<std::string_view, Check> make_checks() {
  std::unordered_map<std::string_view, Check> checks;
#define QV_ARGUMENT_CHECK(type, accepts, entries) checks[#type] = Check{accepts, entries};
#include "events/commands/argument_checks.def"
#undef QV_ARGUMENT_CHECK
  return checks;
}

const std::unordered_map<std::string_view, Check>& checks() {
  static const std::unordered_map<std::string_view, Check> built = make_checks();
  return built;
}

// The check of a type: its own, else its family's.
std::optional<Check> check_of(const ArgumentType& type) {
  if (auto found = checks().find(type.name); found != checks().end()) return found->second;
  switch (type.family) {
    case ValidatorFamily::Option:
    case ValidatorFamily::Enum:
      return option_check(type);
    case ValidatorFamily::Dict:
      return Check{[](const CheckContext& c) { return accept_if(split(c.text, ',').size() % 2 == 0, c.text); },
                   no_entries};
    default:
      return Check{any_text, no_entries};
  }
}

// Empty catalogs for a question asked without them.
struct Catalogs {
  std::unique_ptr<Database> own_db;
  std::unique_ptr<Resources> own_resources;
  std::unique_ptr<SpriteDict> own_sprites;
  Database* db;
  const Resources* resources;
  const SpriteDict* sprites;
  explicit Catalogs(ArgumentCatalogs given)
      : own_db(given.db ? nullptr : std::make_unique<Database>()),
        own_resources(given.resources ? nullptr : std::make_unique<Resources>()),
        own_sprites(given.sprites ? nullptr : std::make_unique<SpriteDict>()),
        db(given.db ? given.db : own_db.get()),
        resources(given.resources ? given.resources : own_resources.get()),
        sprites(given.sprites ? given.sprites : own_sprites.get()) {}
  CheckContext context(const LevelPrefab* level, std::string_view text) const {
    return CheckContext{*db, *resources, *sprites, level, text};
  }
};

}  // namespace

Value validate(std::string_view type_name, std::string_view text, const LevelPrefab* level,
               ArgumentCatalogs catalogs) {
  const ArgumentType* type = get(type_name);
  if (!type) return Value(text);
  const Catalogs held(catalogs);
  return check_of(*type)->validate(held.context(level, text));
}

std::vector<ArgumentEntry> valid_entries(std::string_view type_name, const std::optional<NID>& level_nid,
                                         std::string_view text, ArgumentCatalogs catalogs) {
  const ArgumentType* type = get(type_name);
  if (!type) return {};
  const Catalogs held(catalogs);
  const LevelPrefab* level = level_nid ? held.db->levels.get(*level_nid) : nullptr;
  return check_of(*type)->entries(held.context(level, text));
}

}  // namespace qv
