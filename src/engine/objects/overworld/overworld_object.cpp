/*
 * Builds overworlds from database records, writes them as save dictionaries and rebuilds them from
 * those. Loading runs in two stages: read_saved_form turns the dictionary into a plain
 * SavedOverworld, checking types and naming the key at fault, and only then does restore build
 * anything. restore starts from from_prefab, so the record's nodes and the current parties are in
 * place, then lays the saved state over it. The wrapper keeps pointers to database and resource
 * records and owns neither, so these must outlive it.
 */
#include "engine/objects/overworld/overworld_object.h"

#include <fmt/format.h>

#include "data/database/database.h"
#include "data/resources/resources.h"
#include "utilities/logging.h"
#include "utilities/record_error.h"
#include "utilities/saved_dict.h"

namespace qv {

namespace {

// One entity as saved.
struct SavedEntity {
  // Not used for a PARTY, which restore_entity builds from dnid alone.
  NID nid;
  OverworldEntityTypes dtype = OverworldEntityTypes::PARTY;
  NID dnid;
  // Used for a PARTY only; the two unit kinds are placed by position instead.
  std::optional<NID> on_node;
  std::optional<Vec2> position;
  // Not used for a UNIT_OBJ, which is built without a team argument.
  NID team;
};

// An overworld as saved; the tables an older save lacks are nothing.
struct SavedOverworld {
  // Kept raw: reading checks only that it is None or a dict, and restore passes the dict on to
  // TileMapObject.
  Value tilemap;
  std::vector<NID> enabled_nodes;
  std::vector<NID> enabled_roads;
  NID prefab_nid;
  std::vector<SavedEntity> entities;
  std::optional<NID> selected_party_nid;
  // Nothing when the key is absent or None; restore turns that into an empty table.
  std::optional<std::map<NID, std::set<std::string>>> node_properties;
  std::optional<MenuOptionFlags> enabled_menu_options;
  std::optional<MenuOptionFlags> visible_menu_options;
};

// Runs `read`, putting `context` in front of a record error's message.
template <typename Read>
auto within(const std::string& context, Read&& read) {
  // Nested calls add their contexts from the inside out, so a bad flag is reported with its option
  // key, its node key and the table's name.
  try {
    return read();
  } catch (const RecordError& error) {
    throw error.within(context);
  }
}

// The reference points into `value`, which must outlive it.
const std::vector<Value>& sequence(const Value& value) {
  if (!value.is_sequence()) throw RecordError("expected a list, got " + value.repr());
  return value.items();
}

ValueText text(const Value& value) {
  if (!value.is_string()) throw RecordError("expected a text, got " + value.repr());
  return value.as_string();
}

std::optional<Vec2> read_position(const Value& value) {
  if (value.is_none()) return std::nullopt;
  // [3, 4] gives Vec2(3, 4), while [3] and ["3", 4] are both refused.
  const std::vector<Value>& parts = sequence(value);
  if (parts.size() != 2 || !parts[0].is_number() || !parts[1].is_number())
    throw RecordError("expected a pair of numbers or None, got " + value.repr());
  return Vec2(parts[0].as_number(), parts[1].as_number());
}

// Reads each key as a nid and each value through read_inner. The error context for a bad key uses
// its repr, since it may not be a text; a bad value is reported under the nid already read.
template <typename Inner, typename ReadInner>
std::map<NID, Inner> read_nid_dict(const Value& value, ReadInner&& read_inner) {
  if (!value.is_dict()) throw RecordError("expected a dict, got " + value.repr());
  std::map<NID, Inner> out;
  for (const auto& [key, inner] : value.as_dict().entries) {
    const NID nid = within("key " + key.repr(), [&]() -> NID { return text(key); });
    out[nid] = within(fmt::format("key \"{}\"", nid), [&] { return read_inner(inner); });
  }
  return out;
}

MenuOptionFlags read_flags(const Value& value) {
  // Two nested dicts, node nid then option nid. Only True and False pass, so a saved 1 is an error
  // and is not taken as a flag.
  return read_nid_dict<std::map<NID, bool>>(value, [](const Value& options) {
    return read_nid_dict<bool>(options, [](const Value& flag) {
      if (!flag.is_bool()) throw RecordError("expected True or False, got " + flag.repr());
      return flag.as_bool();
    });
  });
}

SavedEntity read_entity(const Value& dict) {
  SavedEntity entity;
  entity.nid = saved_value<NID>(dict, "nid");
  // Read as text first, so that an unknown kind can be quoted in the error.
  const NID dtype = saved_value<NID>(dict, "dtype");
  const std::optional<OverworldEntityTypes> type = entity_type_from_name(dtype);
  // An encounter has no record to show: no save of this engine holds one.
  if (!type || *type == OverworldEntityTypes::ENCOUNTER)
    throw RecordError(fmt::format("key \"dtype\": Unknown OverworldEntityType '{}'", dtype));
  entity.dtype = *type;
  entity.dnid = saved_value<NID>(dict, "dnid");
  entity.on_node = saved_value_or<std::optional<NID>>(dict, "on_node_nid", std::nullopt);
  entity.position = within("key \"position\"", [&] { return read_position(dict.get("position")); });
  entity.team = saved_value_or<NID>(dict, "team", "player");
  return entity;
}

// Turns the whole form into plain data and throws at the first fault, in the order of the reads
// below. Optional tables count as absent both when the key is missing and when it holds None.
SavedOverworld read_saved_form(const Value& saved) {
  if (!saved.is_dict()) throw RecordError("expected a dict, got " + saved.type_name());
  SavedOverworld out;
  out.tilemap = saved.get("tilemap");
  if (!out.tilemap.is_none() && !out.tilemap.is_dict())
    throw RecordError("key \"tilemap\": expected a tilemap dict or None, got " + out.tilemap.type_name());
  out.prefab_nid = saved_value<NID>(saved, "prefab_nid");
  out.enabled_nodes = saved_value_or<std::vector<NID>>(saved, "enabled_nodes", {});
  out.enabled_roads = saved_value_or<std::vector<NID>>(saved, "enabled_roads", {});
  if (const Value* entities = saved.find("overworld_entities"); entities && !entities->is_none()) {
    // within returns by value, so this is a copy of the list, kept alive by the const reference
    // until the block ends.
    const std::vector<Value>& list = within("key \"overworld_entities\"", [&]() -> const std::vector<Value>& {
      return sequence(*entities);
    });
    // The index goes into the error: a bad second entity is reported as element 1.
    for (std::size_t i = 0; i < list.size(); ++i)
      out.entities.push_back(within(fmt::format("key \"overworld_entities\": element {}", i),
                                    [&] { return read_entity(list[i]); }));
  }
  out.selected_party_nid = saved_value_or<std::optional<NID>>(saved, "selected_party_nid", std::nullopt);
  if (const Value* props = saved.find("node_properties"); props && !props->is_none())
    out.node_properties = within("key \"node_properties\"", [&] {
      return read_nid_dict<std::set<std::string>>(*props, [](const Value& members) {
        std::set<std::string> out;
        // Repeated properties collapse into one, as the target is a set.
        for (const Value& member : sequence(members)) out.insert(text(member));
        return out;
      });
    });
  if (const Value* flags = saved.find("enabled_menu_options"); flags && !flags->is_none())
    out.enabled_menu_options = within("key \"enabled_menu_options\"", [&] { return read_flags(*flags); });
  if (const Value* flags = saved.find("visible_menu_options"); flags && !flags->is_none())
    out.visible_menu_options = within("key \"visible_menu_options\"", [&] { return read_flags(*flags); });
  return out;
}

// The inverse of read_flags. A node without options still gets an empty dict, so its entry
// survives a save and a load.
Value flags_value(const MenuOptionFlags& flags) {
  Value out = Value::dict();
  for (const auto& [node, options] : flags) {
    Value inner = Value::dict();
    for (const auto& [option, flag] : options) inner.set_item(Value(option), Value(flag));
    out.set_item(Value(node), std::move(inner));
  }
  return out;
}

// The set makes the list ascending and free of duplicates: a save holding b, a, a is read into a
// set and written back as a, b.
Value nid_list(const std::set<NID>& nids) {
  std::vector<Value> out;
  out.reserve(nids.size());
  for (const NID& nid : nids) out.emplace_back(nid);
  return Value::list(std::move(out));
}

std::shared_ptr<OverworldEntityObject> restore_entity(const SavedEntity& saved,
                                                      const OverworldUnitRegistry& unit_registry) {
  // Each kind uses its own part of the saved entity. Only the party factory takes no team, so the
  // saved one is set afterwards.
  switch (saved.dtype) {
    case OverworldEntityTypes::PARTY: {
      auto entity = OverworldEntityObject::from_party_prefab(saved.on_node, saved.dnid, &unit_registry);
      entity->team = saved.team;
      return entity;
    }
    case OverworldEntityTypes::UNIT:
      return OverworldEntityObject::from_unit_prefab(saved.nid, saved.position, saved.dnid, saved.team);
    case OverworldEntityTypes::UNIT_OBJ:
      return OverworldEntityObject::from_unit_object(saved.nid, saved.position, saved.dnid, unit_registry);
    case OverworldEntityTypes::ENCOUNTER:
      break;
  }
  // Reached only for ENCOUNTER, which read_entity already refuses with a RecordError; a new
  // enumerator needs a case above as well.
  throw UnknownEntityTypeError();
}

}  // namespace

std::shared_ptr<OverworldObject> OverworldObject::from_prefab(const OverworldPrefab& prefab,
                                                              const OverworldPartyRegistry& parties,
                                                              const OverworldUnitRegistry* unit_registry) {
  // The constructor is private, which rules out make_shared.
  std::shared_ptr<OverworldObject> overworld(new OverworldObject(prefab));
  if (prefab.tilemap) {
    // A missing tilemap is logged and left null, and the rest of the overworld is still built.
    if (const TileMapPrefab* map = resources().tilemaps.get(*prefab.tilemap))
      overworld->tilemap = TileMapObject::from_prefab(*map);
    else
      QV_ERROR("Overworld {} names tilemap {}, which the project does not have", prefab.nid, *prefab.tilemap);
  }
  for (const auto& [party_nid, party] : parties)
    overworld->overworld_entities.put(party_nid,
                                      OverworldEntityObject::from_party_prefab(std::nullopt, party_nid, unit_registry));
  for (const OverworldNodePrefab& node : prefab.overworld_nodes) {
    // Indexing creates the entry even for a node without options, so every node of the record has
    // a table in both maps.
    std::map<NID, bool>& enabled = overworld->enabled_menu_options[node.nid];
    std::map<NID, bool>& visible = overworld->visible_menu_options[node.nid];
    for (const NodeMenuEvent& option : node.menu_options) {
      enabled[option.nid] = option.enabled;
      visible[option.nid] = option.visible;
    }
  }
  return overworld;
}

// Entities are written in the registry's order, and each pointer in it must be non-null. A null
// tilemap and an unset selection are written as None, which restore reads back as null and
// nothing.
Value OverworldObject::save() const {
  std::vector<Value> entities;
  entities.reserve(overworld_entities.size());
  for (const auto& [nid, entity] : overworld_entities) entities.push_back(entity->save());
  Value properties = Value::dict();
  for (const auto& [node, props] : node_properties) {
    Value members = Value::set();
    for (const std::string& prop : props) members.push_back(Value(prop));
    properties.set_item(Value(node), std::move(members));
  }
  return Value::dict({{"tilemap", tilemap ? tilemap->save() : Value()},
                      {"enabled_nodes", nid_list(enabled_nodes)},
                      {"enabled_roads", nid_list(enabled_roads)},
                      {"prefab_nid", Value(nid())},
                      {"overworld_entities", Value::list(std::move(entities))},
                      {"selected_party_nid", selected_party_nid ? Value(*selected_party_nid) : Value()},
                      {"node_properties", std::move(properties)},
                      {"enabled_menu_options", flags_value(enabled_menu_options)},
                      {"visible_menu_options", flags_value(visible_menu_options)}});
}

// Stops before the database look-up and the building, so a "prefab_nid" the project lacks passes
// here, while restore returns null for it. The inside of the tilemap dict is not examined either.
void OverworldObject::check_saved_form(const Value& saved) { read_saved_form(saved); }

std::shared_ptr<OverworldObject> OverworldObject::restore(const Value& saved, const OverworldPartyRegistry& parties,
                                                          const OverworldUnitRegistry& unit_registry) {
  // Parsed in full before the look-up, so a malformed form throws even when the project no longer
  // has the overworld.
  const SavedOverworld form = read_saved_form(saved);
  const OverworldPrefab* prefab = db().overworlds.get(form.prefab_nid);
  if (!prefab) {
    QV_ERROR("Overworld {} of the save is not among the project's overworlds; its state is dropped", form.prefab_nid);
    return nullptr;
  }
  // Must come first: the assignments below replace what it filled in. A flag table absent from the
  // save therefore ends empty and does not keep the database's flags.
  std::shared_ptr<OverworldObject> overworld = from_prefab(*prefab, parties, &unit_registry);
  overworld->tilemap = form.tilemap.is_none() ? nullptr : TileMapObject::restore(form.tilemap);
  overworld->enabled_nodes = std::set<NID>(form.enabled_nodes.begin(), form.enabled_nodes.end());
  overworld->enabled_roads = std::set<NID>(form.enabled_roads.begin(), form.enabled_roads.end());
  overworld->node_properties = form.node_properties.value_or(std::map<NID, std::set<std::string>>{});
  overworld->enabled_menu_options = form.enabled_menu_options.value_or(MenuOptionFlags{});
  overworld->visible_menu_options = form.visible_menu_options.value_or(MenuOptionFlags{});
  // Added to the party entities from_prefab made for the current parties, so a party the save does
  // not mention still has its entity, on no node.
  for (const SavedEntity& saved_entity : form.entities) {
    std::shared_ptr<OverworldEntityObject> entity = restore_entity(saved_entity, unit_registry);
    // Copied before the call below, because the order in which arguments are evaluated is not
    // fixed and entity may already be moved from.
    const NID key = entity->nid;
    overworld->overworld_entities.put(key, std::move(entity));
  }
  overworld->selected_party_nid = form.selected_party_nid;
  return overworld;
}

// Defined here and not in the header, where OverworldPrefab is only declared.
const NID& OverworldObject::nid() const { return prefab_->nid; }
const std::string& OverworldObject::name() const { return prefab_->name; }

const SongPrefab* OverworldObject::music() const {
  // Only a found song is cached; while the look-up fails, each call tries again. The cache is
  // mutable so that this can stay const.
  if (!music_ && prefab_->music) music_ = resources().music.get(*prefab_->music);
  return music_;
}

}  // namespace qv
