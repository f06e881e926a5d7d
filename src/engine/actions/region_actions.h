#pragma once
// The playable rectangle of the board and the regions of the current
// level. Adding or removing a region acts by its kind: a status region
// gives (takes) its status skill to the units standing in it, a terrain
// region changes its tiles' terrain (the units on them are lifted off and
// put back so their terrain statuses and the movement costs follow), fog
// and vision regions change what each team sees. Every class uses the
// base `execute`.
//
// The fog and vision actions also serve on their own: level set-up and
// loading mark the board through their `execute`, outside the log.
//
// The game's region registry keeps every region an AddRegion or a
// RemoveRegion names, so their saved forms restore them.

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/actions/action_fields.h"
#include "utilities/types.h"

namespace qv {

struct RegionObject;

// (min x, min y, max x, max y), inclusive.
using BoardBoundsTuple = std::tuple<int, int, int, int>;

class SetGameBoardBounds final : public ActionClass<SetGameBoardBounds> {
 public:
  static constexpr std::string_view name = "SetGameBoardBounds";
  using ActionClass::ActionClass;
  SetGameBoardBounds(const GameState& game, BoardBoundsTuple bounds);

  BoardBoundsTuple old_bounds{};
  BoardBoundsTuple new_bounds{};
  QV_ACTION_FIELDS(QV_FIELD(old_bounds), QV_FIELD(new_bounds))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// A region whose nid the level already holds is refused with a warning;
// the reverse then does nothing either.
class AddRegion final : public ActionClass<AddRegion> {
 public:
  static constexpr std::string_view name = "AddRegion";
  using ActionClass::ActionClass;
  explicit AddRegion(std::shared_ptr<RegionObject> region);

  std::shared_ptr<RegionObject> region;
  bool did_add = false;
  std::vector<std::shared_ptr<Action>> subactions;
  QV_ACTION_FIELDS(QV_FIELD(region), QV_FIELD(did_add), QV_FIELD(subactions))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// A region the level does not hold is refused with an error; the reverse
// then does nothing either. The reverse puts the region back at the end of
// the level's list.
class RemoveRegion final : public ActionClass<RemoveRegion> {
 public:
  static constexpr std::string_view name = "RemoveRegion";
  using ActionClass::ActionClass;
  explicit RemoveRegion(std::shared_ptr<RegionObject> region);

  std::shared_ptr<RegionObject> region;
  bool did_remove = false;
  std::vector<std::shared_ptr<Action>> subactions;
  QV_ACTION_FIELDS(QV_FIELD(region), QV_FIELD(did_remove), QV_FIELD(subactions))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class ChangeRegionCondition final : public ActionClass<ChangeRegionCondition> {
 public:
  static constexpr std::string_view name = "ChangeRegionCondition";
  using ActionClass::ActionClass;
  ChangeRegionCondition(std::shared_ptr<RegionObject> region, std::string condition);

  std::shared_ptr<RegionObject> region;
  std::string old_condition;
  std::string new_condition;
  QV_ACTION_FIELDS(QV_FIELD(region), QV_FIELD(old_condition), QV_FIELD(new_condition))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// One turn off a timed region (one back on reverse). A permanent region
// (no turns left) is logged and left as it is.
class DecrementTimeRegion final : public ActionClass<DecrementTimeRegion> {
 public:
  static constexpr std::string_view name = "DecrementTimeRegion";
  using ActionClass::ActionClass;
  explicit DecrementTimeRegion(std::shared_ptr<RegionObject> region) : region(std::move(region)) {}

  std::shared_ptr<RegionObject> region;
  QV_ACTION_FIELDS(QV_FIELD(region))

 protected:
  void on_apply(GameState& game) override { step(-1); }
  void on_reverse(GameState& game) override { step(+1); }

 private:
  void step(int turns);
};

// The board's fog or vision marks of one region, added or removed, then
// the fog drawing reset. `Adds` picks the direction of `apply`.
template <typename Derived, bool Fog, bool Adds>
class RegionSightAction : public ActionClass<Derived> {
 public:
  using ActionClass<Derived>::ActionClass;
  explicit RegionSightAction(std::shared_ptr<RegionObject> region) : region(std::move(region)) {}

  std::shared_ptr<RegionObject> region;
  QV_ACTION_FIELDS(QV_FIELD(region))

 protected:
  void on_apply(GameState& game) override { mark(game, Adds); }
  void on_reverse(GameState& game) override { mark(game, !Adds); }

 private:
  void mark(GameState& game, bool add) const;
};

class AddFogRegion final : public RegionSightAction<AddFogRegion, true, true> {
 public:
  static constexpr std::string_view name = "AddFogRegion";
  using RegionSightAction::RegionSightAction;
};
class RemoveFogRegion final : public RegionSightAction<RemoveFogRegion, true, false> {
 public:
  static constexpr std::string_view name = "RemoveFogRegion";
  using RegionSightAction::RegionSightAction;
};
class AddVisionRegion final : public RegionSightAction<AddVisionRegion, false, true> {
 public:
  static constexpr std::string_view name = "AddVisionRegion";
  using RegionSightAction::RegionSightAction;
};
class RemoveVisionRegion final : public RegionSightAction<RemoveVisionRegion, false, false> {
 public:
  static constexpr std::string_view name = "RemoveVisionRegion";
  using RegionSightAction::RegionSightAction;
};

// Marks the board with every fog and vision region of the current level,
// through the actions' `execute`, outside the log: level set-up and load.
void mark_level_sight_regions(GameState& game);

}  // namespace qv
