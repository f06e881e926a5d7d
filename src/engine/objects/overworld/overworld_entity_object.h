#pragma once
// OverworldEntityObject: a party or unit token on an overworld. It stands on
// a node, or at a stored display position (fractions while it walks), or
// nowhere. What it shows is a unit: the leader of its party, a database
// unit or a unit of the game's registry.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "engine/game/keyed_registry.h"
#include "engine/objects/overworld/overworld_entity_avatar.h"
#include "engine/objects/overworld/overworld_entity_types.h"
#include "utilities/types.h"
#include "utilities/value.h"
#include "utilities/vec2.h"

namespace qv {

class UnitObject;
struct PartyPrefab;
struct UnitPrefab;

using OverworldUnitRegistry = KeyedRegistry<NID, std::shared_ptr<UnitObject>>;

// An entity of a kind that has no database record behind it.
class UnknownEntityTypeError : public std::runtime_error {
 public:
  UnknownEntityTypeError() : std::runtime_error("Unknown OverworldEntityType") {}
};

class OverworldEntityObject {
 public:
  OverworldEntityObject(const OverworldEntityObject&) = delete;
  OverworldEntityObject& operator=(const OverworldEntityObject&) = delete;

  // A party token showing the party's leader: the registry's unit of that
  // nid when there is one, else the database unit, else the first database
  // unit (logged). A party missing from the database is looked up as the
  // first database party (logged); the entity keeps the asked nid.
  static std::shared_ptr<OverworldEntityObject> from_party_prefab(std::optional<NID> initial_node, const NID& party_nid,
                                                                  const OverworldUnitRegistry* unit_registry);
  // A token showing a database unit (the first one, logged, when missing).
  static std::shared_ptr<OverworldEntityObject> from_unit_prefab(NID nid, std::optional<Vec2> initial_position,
                                                                 const NID& unit_nid, NID team);
  // A token showing a unit of the registry, on that unit's team; a unit the
  // registry lacks falls back to from_unit_prefab on the player team.
  static std::shared_ptr<OverworldEntityObject> from_unit_object(NID nid, std::optional<Vec2> initial_position,
                                                                 const NID& unit_nid,
                                                                 const OverworldUnitRegistry& unit_registry);

  // {"nid", "dtype", "dnid", "on_node_nid", "position", "team"}.
  Value save() const;

  // The stored position, else the sprite's fade position, else the position
  // of its node in the first database overworld holding a node of that nid,
  // else nothing.
  std::optional<Vec2> display_position() const;
  void set_display_position(std::optional<Vec2> position) { stored_position_ = position; }
  const std::optional<Vec2>& stored_position() const { return stored_position_; }

  // The party record (PARTY) or unit record (UNIT, UNIT_OBJ) it shows, or
  // null when the database lacks it; UnknownEntityTypeError for any other
  // kind.
  std::variant<const PartyPrefab*, const UnitPrefab*> prefab() const;

  // The unit drawn for this entity: the registry's unit when it shows one,
  // else the database unit of `shown_unit_nid`.
  const NID& shown_unit_nid() const { return shown_unit_nid_; }
  const std::shared_ptr<UnitObject>& shown_unit_object() const { return shown_unit_object_; }

  OverworldEntityAvatar* avatar() const { return avatar_.get(); }
  void set_avatar(std::unique_ptr<OverworldEntityAvatar> avatar) { avatar_ = std::move(avatar); }

  NID nid;
  OverworldEntityTypes dtype = OverworldEntityTypes::PARTY;
  NID dnid;
  std::optional<NID> on_node;
  NID team = "player";

 private:
  OverworldEntityObject() = default;

  NID shown_unit_nid_;
  std::shared_ptr<UnitObject> shown_unit_object_;
  std::unique_ptr<OverworldEntityAvatar> avatar_;
  std::optional<Vec2> stored_position_;
};

}  // namespace qv
