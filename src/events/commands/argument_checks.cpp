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

// A name from one catalog of the database.
template <auto Member>
Check database_names(bool with_names) {
  return {[](const CheckContext& c) { return accept_if((c.db.*Member).contains(c.text), c.text); },
          [with_names](const CheckContext& c) { return entries_of(c.db.*Member, with_names); }};
}
template <auto Member>
Check resource_names(std::string_view none_text = {}) {
  return {[none_text](const CheckContext& c) {
            return accept_if((c.resources.*Member).contains(c.text) || (!none_text.empty() && c.text == none_text),
                             c.text);
          },
          [](const CheckContext& c) { return entries_of(c.resources.*Member, false); }};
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

// "{s:" and "{i:": a skill (item) nid, a dot and one of its attributes.
template <auto Catalog>
Check record_attribute_check() {
  using Record = std::remove_cvref_t<decltype(*(std::declval<Database&>().*Catalog).get(""))>;
  return {[](const CheckContext& c) {
            const std::string text = brace_form_text(c.text);
            const auto parts = split(text, '.');
            if (parts.size() != 2) return Value();
            const Record* record = (c.db.*Catalog).get(parts[0]);
            if (!record) return Value();
            const auto names = record_attribute_names(*record);
            return accept_if(std::ranges::find(names, parts[1]) != names.end(), c.text);
          },
          [](const CheckContext& c) {
            const std::string text = brace_form_text(c.text);
            const auto parts = split(text, '.');
            if (parts.size() == 1) return entries_of(c.db.*Catalog, false);
            if (parts.size() != 2) return Entries{};
            const Record* record = (c.db.*Catalog).get(parts[0]);
            return values_of(record ? record_attribute_names(*record) : record_attribute_names(Record()));
          }};
}

std::unordered_map<std::string_view, Check> make_checks() {
  std::unordered_map<std::string_view, Check> checks;
  const Check text_only{any_text, no_entries};
  for (std::string_view name : {"String", "Nid", "Expression", "EvaluableString", "Speaker", "StringList",
                                "ArgList", "Achievement"})
    checks[name] = text_only;
  checks["ShopFlavor"] = {any_text, [](const CheckContext&) { return plain({"vendor", "armory"}); }};
  checks["UnitField"] = {any_text, [](const CheckContext& c) {
                           std::set<std::string> keys;
                           for (const auto& unit : c.db.units)
                             for (const auto& [key, value] : unit.free_fields) keys.insert(key);
                           Entries out;
                           for (const std::string& key : keys) out.push_back({std::nullopt, key});
                           return out;
                         }};
  const Check vars{any_text, [](const CheckContext& c) {
                     Entries out = entries_of(c.db.game_var_slots, false);
                     for (const std::string& name :
                          c.db.events.inspector.find_all_variables_in_level(c.level ? c.level->nid : ""))
                       out.push_back({std::nullopt, name});
                     return out;
                   }};
  checks["GeneralVar"] = vars;
  checks["VarValidator"] = vars;
  checks["RawDataValidator"] = {any_text, raw_data_entries};
  checks["UnitFieldValidator"] = {any_text, unit_field_entries};
  checks["SkillAttrValidator"] = record_attribute_check<&Database::skills>();
  checks["ItemAttrValidator"] = record_attribute_check<&Database::items>();
  checks["Region"] = {any_text, [](const CheckContext& c) {
                        Entries out;
                        if (c.level)
                          for (const auto& region : c.level->regions) out.push_back({std::nullopt, region.nid});
                        return out;
                      }};
  checks["OverworldEntity"] = {any_text, [](const CheckContext& c) { return entries_of(c.db.parties, true); }};
  checks["EventFunction"] = {[](const CheckContext& c) {
                               return accept_if(std::ranges::any_of(get_commands(),
                                                                    [&](const auto& k) { return k.nid == c.text; }),
                                                c.text);
                             },
                             [](const CheckContext&) {
                               Entries out;
                               for (const auto& kind : get_commands())
                                 if (kind.tag != Tags::HIDDEN) out.push_back({std::nullopt, std::string(kind.nid)});
                               return out;
                             }};
  checks["Music"] = resource_names<&Resources::music>("None");
  checks["Sound"] = resource_names<&Resources::sfx>();
  checks["PortraitNid"] = resource_names<&Resources::portraits>();
  checks["Panorama"] = resource_names<&Resources::panoramas>();
  checks["MapAnim"] = resource_names<&Resources::animations>();
  checks["Tilemap"] = resource_names<&Resources::tilemaps>();
  checks["Portrait"] = {[](const CheckContext& c) {
                          return accept_if(c.db.units.contains(c.text) || c.resources.portraits.contains(c.text) ||
                                               is_unit_placeholder(c.text),
                                           c.text);
                        },
                        [](const CheckContext& c) {
                          Entries out = entries_of(c.resources.portraits, false);
                          append(out, unit_placeholders());
                          append(out, entries_of(c.db.units, true));
                          return out;
                        }};
  checks["Icon"] = {[](const CheckContext& c) {
                      for (const auto& sheet : c.resources.icons16)
                        if (sheet.get_index(c.text)) return Value(true);
                      return Value(false);
                    },
                    [](const CheckContext& c) {
                      Entries out;
                      for (const auto& sheet : c.resources.icons16)
                        for (const auto& [name, index] : sheet.subicon_dict()) out.push_back({std::nullopt, name});
                      return out;
                    }};
  checks["Font"] = {[](const CheckContext& c) { return accept_if(resources().fonts.contains(c.text), c.text); },
                    [](const CheckContext&) { return entries_of(resources().fonts, false); }};
  const auto convo_palettes = [] {
    std::vector<std::string> names;
    if (const auto* convo = resources().fonts.get("convo"))
      for (const auto& [name, colors] : convo->palettes) names.push_back(name);
    return names;
  };
  checks["FontColor"] = {[convo_palettes](const CheckContext& c) {
                           const auto names = convo_palettes();
                           return accept_if(std::ranges::find(names, c.text) != names.end(), c.text);
                         },
                         [convo_palettes](const CheckContext&) {
                           Entries out;
                           for (const std::string& name : convo_palettes()) out.push_back({std::nullopt, name});
                           return out;
                         }};
  checks["Palette"] = {
      [](const CheckContext& c) { return accept_if(resources().combat_palettes.contains(c.text), c.text); },
      [](const CheckContext&) {
        Entries out;
        for (const std::string& nid : resources().combat_palettes.keys()) out.push_back({nid, nid});
        return out;
      }};
  const auto sprite_check = [](bool none) {
    return Check{[none](const CheckContext& c) {
                   return accept_if(sprites().contains(c.text) || (none && c.text == "None"), c.text);
                 },
                 [none](const CheckContext&) {
                   Entries out;
                   for (const std::string& name : engine_sprite_names()) out.push_back({name, name});
                   if (none) out.push_back({std::nullopt, "None"});
                   return out;
                 }};
  };
  checks["Sprite"] = sprite_check(false);
  checks["MaybeSprite"] = sprite_check(true);
  checks["DialogVariant"] = {[](const CheckContext& c) {
                               if (std::ranges::find(kDialogVariants, c.text) != std::end(kDialogVariants))
                                 return Value(c.text);
                               const auto styles = defined_speak_styles(c.db);
                               return accept_if(std::ranges::find(styles, c.text) != styles.end(), c.text);
                             },
                             [](const CheckContext& c) {
                               Entries out;
                               for (std::string_view variant : kDialogVariants)
                                 out.push_back({std::nullopt, std::string(variant)});
                               for (const std::string& style : defined_speak_styles(c.db))
                                 out.push_back({std::nullopt, style});
                               return out;
                             }};
  checks["Affinity"] = database_names<&Database::affinities>(false);
  checks["AI"] = database_names<&Database::ai>(false);
  checks["Team"] = database_names<&Database::teams>(false);
  checks["Tag"] = database_names<&Database::tags>(false);
  checks["Chapter"] = database_names<&Database::levels>(false);
  checks["SupportRank"] = database_names<&Database::support_ranks>(false);
  checks["UniqueUnit"] = database_names<&Database::units>(true);
  checks["Item"] = database_names<&Database::items>(true);
  checks["Skill"] = database_names<&Database::skills>(true);
  checks["Party"] = database_names<&Database::parties>(true);
  checks["Faction"] = database_names<&Database::factions>(true);
  checks["Klass"] = database_names<&Database::classes>(true);
  checks["Lore"] = database_names<&Database::lore>(true);
  checks["WeaponType"] = database_names<&Database::weapons>(true);
  checks["DifficultyMode"] = database_names<&Database::difficulty_modes>(true);
  checks["OverworldNID"] = database_names<&Database::overworlds>(true);
  checks["Ability"] = {[](const CheckContext& c) {
                         return accept_if(c.db.items.contains(c.text) || c.db.skills.contains(c.text), c.text);
                       },
                       [](const CheckContext& c) {
                         Entries out = entries_of(c.db.items, true);
                         append(out, entries_of(c.db.skills, true));
                         return out;
                       }};
  const auto components = [](const ComponentRegistry& registry) {
    return Check{[&registry](const CheckContext& c) { return accept_if(registry.find(c.text), c.text); },
                 [&registry](const CheckContext&) {
                   Entries out;
                   for (const auto& klass : registry.classes()) out.push_back({std::nullopt, klass->nid()});
                   return out;
                 }};
  };
  checks["ItemComponent"] = components(get_item_components());
  checks["SkillComponent"] = components(get_skill_components());
  checks["OverworldNodeNID"] = {[](const CheckContext& c) {
                                  for (const auto& overworld : c.db.overworlds)
                                    if (overworld.overworld_nodes.contains(c.text)) return Value(c.text);
                                  return Value();
                                },
                                [](const CheckContext& c) {
                                  Entries out;
                                  for (const auto& overworld : c.db.overworlds)
                                    append(out, entries_of(overworld.overworld_nodes, true));
                                  return out;
                                }};
  checks["OverworldNodeMenuOption"] = {[](const CheckContext& c) {
                                         for (const auto& overworld : c.db.overworlds)
                                           for (const auto& node : overworld.overworld_nodes)
                                             if (node.menu_options.contains(c.text)) return Value(c.text);
                                         return Value();
                                       },
                                       [](const CheckContext& c) {
                                         Entries out;
                                         for (const auto& overworld : c.db.overworlds)
                                           for (const auto& node : overworld.overworld_nodes)
                                             for (const auto& option : node.menu_options)
                                               out.push_back({option.option_name, option.nid});
                                         return out;
                                       }};
  checks["Event"] = {[](const CheckContext& c) {
                       return accept_if(!c.db.events.get_by_nid_or_name(c.text, c.level ? c.level->nid : "").empty(),
                                        c.text);
                     },
                     [](const CheckContext& c) {
                       Entries out;
                       for (EventPrefab* event : c.db.events.get_by_level(c.level ? c.level->nid : ""))
                         out.push_back({event->name, event->nid()});
                       return out;
                     }};
  checks["Unit"] = {[](const CheckContext& c) {
                      if (!c.level) return Value(c.text);
                      if (is_unit_placeholder(c.text)) return Value(true);
                      return accept_if(c.level->units.contains(c.text), c.text);
                    },
                    [](const CheckContext& c) {
                      if (!c.level) return Entries{};
                      Entries out;
                      for (const auto& unit : c.level->units) {
                        const UnitPrefab* prefab = c.db.units.get(unit.nid());
                        out.push_back({prefab ? prefab->name : std::nullopt, unit.nid()});
                      }
                      append(out, unit_placeholders());
                      return out;
                    }};
  checks["GlobalUnit"] = {global_unit, global_unit_entries};
  checks["GlobalUnitOrConvoy"] = {[](const CheckContext& c) {
                                    if (lower(c.text) == "convoy") return Value(c.text);
                                    return global_unit(c);
                                  },
                                  [](const CheckContext& c) {
                                    Entries out = global_unit_entries(c);
                                    out.push_back({std::nullopt, "convoy"});
                                    return out;
                                  }};
  const auto group_entries = [](const CheckContext& c) {
    Entries out;
    if (c.level)
      for (const auto& group : c.level->unit_groups) out.push_back({std::nullopt, group.nid});
    return out;
  };
  const auto is_group = [](const CheckContext& c) {
    return c.level && std::ranges::any_of(c.level->unit_groups, [&](const auto& g) { return g.nid == c.text; });
  };
  checks["Group"] = {[is_group](const CheckContext& c) { return accept_if(is_group(c), c.text); }, group_entries};
  checks["StartingGroup"] = {[is_group](const CheckContext& c) {
                               if (!c.level) return Value();
                               const auto pieces = split(c.text, ',');
                               const bool pair = pieces.size() == 2 && try_read_int(pieces[0]) && try_read_int(pieces[1]);
                               return accept_if(pair || lower(c.text) == "starting" || is_group(c), c.text);
                             },
                             [group_entries](const CheckContext& c) {
                               Entries out = group_entries(c);
                               out.push_back({std::nullopt, "starting"});
                               return out;
                             }};
  checks["Layer"] = {[](const CheckContext& c) {
                       // A level without a tilemap, or naming none, has no layers to accept.
                       const TileMapPrefab* tilemap = tilemap_of(c);
                       return accept_if(tilemap && tilemap->layers.contains(c.text), c.text);
                     },
                     [](const CheckContext& c) {
                       const TileMapPrefab* tilemap = tilemap_of(c);
                       return tilemap ? entries_of(tilemap->layers, false) : Entries{};
                     }};
  checks["SaveSlot"] = {[](const CheckContext& c) {
                          if (lower(c.text) == "suspend") return Value(c.text);
                          const auto slot = try_read_int(c.text);
                          return accept_if(slot && *slot >= 0 && *slot < save_slot_count(c.db), c.text);
                        },
                        [](const CheckContext& c) {
                          Entries out;
                          for (int slot = 0; slot < save_slot_count(c.db); ++slot)
                            out.push_back({std::nullopt, std::to_string(slot)});
                          out.push_back({std::nullopt, "suspend"});
                          return out;
                        }};
  // Types whose conversion changes the text.
  for (std::string_view name : {"Integer", "Time", "Speed", "Width"})
    checks[name] = {[](const CheckContext& c) { return int_check(c.text, INT64_MIN); }, no_entries};
  checks["PositiveInteger"] = {[](const CheckContext& c) { return int_check(c.text, 1); }, no_entries};
  checks["WholeNumber"] = {[](const CheckContext& c) { return int_check(c.text, 0); }, no_entries};
  for (std::string_view name : {"Float", "Volume"})
    checks[name] = {[](const CheckContext& c) { return accept_if(is_float(c.text), c.text); }, no_entries};
  checks["IntegerList"] = {[](const CheckContext& c) {
                             const auto pieces = split(c.text, ',');
                             return int_list(c.text, pieces.size(), INT64_MIN, INT64_MAX);
                           },
                           no_entries};
  checks["Color3"] = {[](const CheckContext& c) { return int_list(c.text, 3, 0, 255); }, no_entries};
  for (std::string_view name : {"PositionOffset", "Size"})
    checks[name] = {[](const CheckContext& c) { return int_list(c.text, 2, INT64_MIN, INT64_MAX); }, no_entries};
  checks["StatList"] = {[](const CheckContext& c) {
                          const auto pieces = split(c.text, ',');
                          if (pieces.size() % 2 != 0) return Value();
                          for (std::size_t i = 0; i + 1 < pieces.size(); i += 2)
                            if (!c.db.stats.contains(strip(pieces[i])) || !try_read_int(pieces[i + 1])) return Value();
                          return Value(c.text);
                        },
                        no_entries};
  const auto each_in = [](auto member) {
    return Check{[member](const CheckContext& c) {
                   for (std::string_view piece : split(c.text, ','))
                     if (!(c.db.*member).contains(strip(piece))) return Value();
                   return Value(c.text);
                 },
                 no_entries};
  };
  checks["ItemList"] = each_in(&Database::items);
  checks["KlassList"] = each_in(&Database::classes);
  checks["TagList"] = each_in(&Database::tags);
  checks["Position"] = {[](const CheckContext& c) { return check_position(c, false); }, no_entries};
  checks["FloatPosition"] = {[](const CheckContext& c) { return check_position(c, true); }, no_entries};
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
  Database* db;
  const Resources* resources;
  explicit Catalogs(ArgumentCatalogs given)
      : own_db(given.db ? nullptr : std::make_unique<Database>()),
        own_resources(given.resources ? nullptr : std::make_unique<Resources>()),
        db(given.db ? given.db : own_db.get()),
        resources(given.resources ? given.resources : own_resources.get()) {}
};

}  // namespace

Value validate(std::string_view type_name, std::string_view text, const LevelPrefab* level,
               ArgumentCatalogs catalogs) {
  const ArgumentType* type = get(type_name);
  if (!type) return Value(text);
  const Catalogs held(catalogs);
  return check_of(*type)->validate(CheckContext{*held.db, *held.resources, level, text});
}

std::vector<ArgumentEntry> valid_entries(std::string_view type_name, const std::optional<NID>& level_nid,
                                         std::string_view text, ArgumentCatalogs catalogs) {
  const ArgumentType* type = get(type_name);
  if (!type) return {};
  const Catalogs held(catalogs);
  const LevelPrefab* level = level_nid ? held.db->levels.get(*level_nid) : nullptr;
  return check_of(*type)->entries(CheckContext{*held.db, *held.resources, level, text});
}

}  // namespace qv
