#pragma once
// GameState: the one object that holds a playthrough, reached through
// game(). It is made once, on first use, and never replaced: starting and
// leaving games clear and rebuild its contents.
//
// It holds the state stack, the hand-over memory between screens, the play
// time and the registries of the playthrough's units, items, skills,
// terrain statuses, regions and overworlds (GameRegistries, offered here
// under their own names); the per-level controllers join it as the
// subsystems that supply them arrive. It holds its controllers and wires
// them; it does not implement them. Clearing it leaves the registries as
// they are: a new playthrough empties them when it builds itself.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/game/game_registries.h"
#include "engine/map_view_interfaces.h"
#include "engine/state_context.h"
#include "engine/state_machine.h"
#include "engine/state_registry.h"
#include "utilities/save_format.h"
#include "utilities/value.h"

namespace qv {

class GameState final : public StateContext {
 public:
  GameState();
  ~GameState() override;
  GameState(const GameState&) = delete;
  GameState& operator=(const GameState&) = delete;

  // A new empty memory, a new state stack (built from state_registry()) and
  // play time 0.
  void clear();

  // clear(), then the stack holds the single state "title_start".
  void start_game();

  // StateContext
  Value& memory() override { return memory_; }
  StateMachine& state() override { return *state_; }
  std::int64_t get_time() const override;
  void add_playtime(std::int64_t ms) override { playtime += ms; }
  MapPresentation map_presentation() override { return no_level_view_.view(); }

  // Play time in milliseconds; the frame loop adds each frame's duration.
  std::int64_t playtime = 0;

  // The classes that pushes of state names build. Start-up registers the
  // screens here; the next clear() hands them to the new stack.
  StateRegistry& state_registry() { return registry_; }

  // The record and enumeration types that saves may hold. Start-up
  // registers them here.
  SaveTypes& save_types() { return save_types_; }

  // --- Registries (game_registries.h) ---
  GameRegistries& registries() { return registries_; }
  const GameRegistries& registries() const { return registries_; }
  auto& unit_registry() { return registries_.unit_registry; }
  auto& item_registry() { return registries_.item_registry; }
  auto& skill_registry() { return registries_.skill_registry; }
  auto& terrain_status_registry() { return registries_.terrain_status_registry; }
  auto& region_registry() { return registries_.region_registry; }
  auto& overworld_registry() { return registries_.overworld_registry; }

  void register_unit(std::shared_ptr<UnitObject> unit) { registries_.register_unit(std::move(unit)); }
  void unregister_unit(const UnitObject& unit) { registries_.unregister_unit(unit); }
  void register_item(std::shared_ptr<ItemObject> item) { registries_.register_item(std::move(item)); }
  void unregister_item(const ItemObject& item) { registries_.unregister_item(item); }
  void register_skill(std::shared_ptr<SkillObject> skill) { registries_.register_skill(std::move(skill)); }
  void unregister_skill(const SkillObject& skill) { registries_.unregister_skill(skill); }
  void register_terrain_status(const TerrainStatusKey& key, UID skill_uid) {
    registries_.register_terrain_status(key, skill_uid);
  }
  void register_region(std::shared_ptr<RegionObject> region) { registries_.register_region(std::move(region)); }
  void full_register(const std::shared_ptr<UnitObject>& unit) { registries_.full_register(unit); }

  std::shared_ptr<UnitObject> get_unit(const NID& nid) const { return registries_.get_unit(nid); }
  std::shared_ptr<ItemObject> get_item(UID uid) const { return registries_.get_item(uid); }
  std::shared_ptr<SkillObject> get_skill(UID uid) const { return registries_.get_skill(uid); }
  std::shared_ptr<RegionObject> get_region(const NID& nid) const { return registries_.get_region(nid); }
  std::vector<std::shared_ptr<UnitObject>> units() const { return registries_.units(); }
  std::vector<std::shared_ptr<RegionObject>> regions() const { return registries_.regions(); }

 private:
  StateRegistry registry_;
  SaveTypes save_types_;
  GameRegistries registries_;
  NullMapPresentation no_level_view_;
  Value memory_ = Value::dict();
  std::unique_ptr<StateMachine> state_;
  // The stack that the last clear() replaced, kept until the next one: a
  // screen may restart the game from inside one of its own hooks.
  std::unique_ptr<StateMachine> retired_state_;
};

// The single game object, made on first use.
GameState& game();

}  // namespace qv
