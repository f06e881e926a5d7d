/*
 * Creates overworld tokens for a party, a database unit or a registry unit, and answers where they
 * stand, which record is behind them and what is saved. The factories separate what was asked for
 * (dnid) from what is shown (shown_unit_nid_), so a missing record can be covered by a default
 * unit. Position is worked out on demand from the stored position, the avatar or the node, and
 * save writes that result.
 */
#include "engine/objects/overworld/overworld_entity_object.h"

#include "data/database/database.h"
#include "engine/objects/unit_object.h"
#include "utilities/logging.h"

namespace qv {

namespace {

const UnitPrefab* first_unit() { return db().units.empty() ? nullptr : &db().units[0]; }

// Nothing becomes an empty value; a position becomes an (x, y) tuple.
Value position_value(const std::optional<Vec2>& position) {
  if (!position) return Value();
  return Value::tuple({Value(position->x), Value(position->y)});
}

}  // namespace

std::shared_ptr<OverworldEntityObject> OverworldEntityObject::from_party_prefab(
    std::optional<NID> initial_node, const NID& party_nid, const OverworldUnitRegistry* unit_registry) {
  // The constructor is private, so make_shared cannot reach it and the object is made with new.
  std::shared_ptr<OverworldEntityObject> entity(new OverworldEntityObject());
  entity->nid = party_nid;
  entity->dnid = party_nid;
  entity->dtype = OverworldEntityTypes::PARTY;
  entity->on_node = std::move(initial_node);
  entity->team = "player";

  const PartyPrefab* party = db().parties.get(party_nid);
  // Only the leader is taken from the default party. Asked for party A with B first in the
  // database, the token keeps nid and dnid A but shows B's leader.
  if (!party) {
    const PartyPrefab* fallback = db().parties.empty() ? nullptr : &db().parties[0];
    QV_ERROR("OverworldEntityObject cannot find party {}, using default party {}", party_nid,
             fallback ? fallback->nid : std::string());
    party = fallback;
  }
  // Without any party, or with one that has no leader, this is an empty nid and the lookups below
  // run with that.
  const NID leader = party && party->leader ? *party->leader : NID();
  if (unit_registry) {
    // An entry may exist and still hold a null pointer, hence both tests. A hit returns at once,
    // so a leader known only to the registry needs no database record.
    if (const auto* unit = unit_registry->find(leader); unit && *unit) {
      entity->shown_unit_object_ = *unit;
      entity->shown_unit_nid_ = leader;
      return entity;
    }
  }
  if (db().units.get(leader)) {
    entity->shown_unit_nid_ = leader;
  } else {
    QV_ERROR("OverworldEntityObject cannot find unit {}", leader);
    // With no units in the database, shown_unit_nid_ stays empty.
    if (const UnitPrefab* first = first_unit()) entity->shown_unit_nid_ = first->nid;
  }
  return entity;
}

std::shared_ptr<OverworldEntityObject> OverworldEntityObject::from_unit_prefab(NID nid,
                                                                              std::optional<Vec2> initial_position,
                                                                              const NID& unit_nid, NID team) {
  std::shared_ptr<OverworldEntityObject> entity(new OverworldEntityObject());
  entity->nid = std::move(nid);
  entity->dtype = OverworldEntityTypes::UNIT;
  // dnid keeps the asked nid even when the default unit is shown, so prefab() then returns null
  // while shown_unit_nid() names the default.
  entity->dnid = unit_nid;
  entity->team = std::move(team);
  entity->stored_position_ = initial_position;
  if (db().units.get(unit_nid)) {
    entity->shown_unit_nid_ = unit_nid;
  } else {
    const UnitPrefab* first = first_unit();
    QV_ERROR("OverworldEntityObject cannot find unit {}, using default unit {}", unit_nid,
             first ? first->nid : std::string());
    if (first) entity->shown_unit_nid_ = first->nid;
  }
  return entity;
}

std::shared_ptr<OverworldEntityObject> OverworldEntityObject::from_unit_object(
    NID nid, std::optional<Vec2> initial_position, const NID& unit_nid, const OverworldUnitRegistry& unit_registry) {
  const auto* found = unit_registry.find(unit_nid);
  if (!found || !*found) {
    QV_ERROR("OverworldEntityObject cannot find unit {}, trying prefab...", unit_nid);
    // The token made here is of kind UNIT, not UNIT_OBJ, and has no shown unit object.
    return from_unit_prefab(std::move(nid), initial_position, unit_nid, "player");
  }
  std::shared_ptr<OverworldEntityObject> entity(new OverworldEntityObject());
  entity->nid = std::move(nid);
  entity->dtype = OverworldEntityTypes::UNIT_OBJ;
  entity->dnid = (*found)->nid;
  entity->team = (*found)->team;
  entity->stored_position_ = initial_position;
  entity->shown_unit_nid_ = (*found)->nid;
  entity->shown_unit_object_ = *found;
  return entity;
}

// The kind is written by its upper-case name, such as PARTY, the spelling entity_type_from_name
// accepts. The position is the displayed one: a token on a node at (3, 4) with no stored or fade
// position saves (3, 4) beside its node nid. The shown unit and the avatar are not written.
Value OverworldEntityObject::save() const {
  return Value::dict({{"nid", Value(nid)},
                      {"dtype", Value(entity_type_name(dtype))},
                      {"dnid", Value(dnid)},
                      {"on_node_nid", on_node ? Value(*on_node) : Value()},
                      {"position", position_value(display_position())},
                      {"team", Value(team)}});
}

std::optional<Vec2> OverworldEntityObject::display_position() const {
  // A stored position hides both the avatar's position and the node's, so it must be cleared
  // before the token shows at its node again.
  if (stored_position_) return stored_position_;
  if (avatar_)
    if (std::optional<Vec2> fake = avatar_->fake_position()) return fake;
  if (on_node) {
    for (const OverworldPrefab& overworld : db().overworlds)
      if (const OverworldNodePrefab* node = overworld.overworld_nodes.get(*on_node)) return Vec2(node->pos);
  }
  return std::nullopt;
}

// The kind picks which pointer type the variant holds, and a missing record is a null pointer of
// that type, so callers test the pointer as well as the alternative. ENCOUNTER leaves the switch
// and reaches the throw.
std::variant<const PartyPrefab*, const UnitPrefab*> OverworldEntityObject::prefab() const {
  switch (dtype) {
    case OverworldEntityTypes::PARTY:
      return db().parties.get(dnid);
    case OverworldEntityTypes::UNIT:
    case OverworldEntityTypes::UNIT_OBJ:
      return db().units.get(dnid);
    case OverworldEntityTypes::ENCOUNTER:
      break;
  }
  throw UnknownEntityTypeError();
}

}  // namespace qv
