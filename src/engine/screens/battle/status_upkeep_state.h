#pragma once
// StatusUpkeepState: plays out what items and skills do at the start
// ("status_upkeep") and the end ("status_endstep") of a phase. The
// instance knows its role by the name it was pushed under.
//
// Units are taken from the end of the list built at `start`. A unit whose
// hooks gave playback and that stands on the map is shown: the camera goes
// to it, its effects play more than 400 ms later, its health box moves and,
// the bar's time plus 800 ms after that, a death is played out. A unit
// with only actions (or no tile of its own) has them applied at once, in
// the same frame. The start-of-phase run ends with the phase marker.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/combat/playback.h"
#include "engine/component_system/hook_types.h"
#include "engine/core/map_state.h"

namespace qv {

class GameContext;
class GameState;
class MapAnimation;
class MapHealthBox;
class UnitObject;

class StatusUpkeepState final : public MapState {
 public:
  enum class Stage { processing, start, running };

  StatusUpkeepState(std::string name, GameContext& context);
  ~StatusUpkeepState() override;

  HookResult start() override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  Stage stage() const { return stage_; }
  const MapHealthBox* health_box() const { return health_box_.get(); }

 private:
  bool is_upkeep() const { return name() == "status_upkeep"; }
  void build_units(GameState& g);
  void run_hooks(UnitObject& unit);
  void play_playback();
  void apply_actions();
  void check_death(GameState& g);
  bool can_process(const GameState& g, const UnitObject& unit) const;

  GameContext& game_context_;
  std::vector<std::shared_ptr<UnitObject>> units_;
  std::shared_ptr<UnitObject> current_;
  std::unique_ptr<MapHealthBox> health_box_;
  std::vector<std::unique_ptr<MapAnimation>> animations_;
  Stage stage_ = Stage::processing;
  std::int64_t last_update_ = 0;
  std::int64_t wait_ms_ = 0;
  ActionList actions_;
  PlaybackList playback_;
};

}  // namespace qv
