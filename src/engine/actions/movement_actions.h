#pragma once
// The actions that move units on the map and put them on it or take them
// off it: walking moves, instant moves with their sprite transitions,
// swaps, arrivals and departures, and registering a unit made during play.
// Placing and lifting always go through the game object's arrive and
// leave. Classes that keep the fog of war current hold an UpdateFogOfWar
// for the unit, built with them.
//
// The simple moves derive from Move (the log reads them as moves): they
// share its unit and positions and save only the fields of their own.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/actions/action_fields.h"
#include "engine/actions/turn_actions.h"

namespace qv {

// A walk along a path. `apply` hands the walk to the movement system and
// returns at once; the walk itself logs what cuts it short. A replay
// (`execute`) is an instant move to `new_pos` with the movement left that
// the first `reverse` saw; `reverse` puts the unit back with its old
// movement left and moved flag.
class Move : public ActionClass<Move> {
 public:
  static constexpr std::string_view name = "Move";
  using ActionClass::ActionClass;
  // `path`: goal first, the unit's tile last, as whoever builds the move
  // found it (a player's move: the cursor's arrows); nothing for a move
  // that is only ever replayed, never walked. `speed` 0: the `unit_speed`
  // setting.
  Move(std::shared_ptr<UnitObject> unit, Point new_pos, std::optional<std::vector<Point>> path, bool event = false,
       bool follow = true, int speed = 0, bool silent = false);

  std::shared_ptr<UnitObject> unit;
  std::optional<Point> old_pos;
  Point new_pos{};
  int prev_movement_left = 0;
  std::optional<int> new_movement_left;
  std::optional<std::vector<Point>> path;
  bool has_moved = false;
  bool event = false;
  bool follow = true;
  int speed = 0;
  bool silent = false;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(old_pos), QV_FIELD(new_pos), QV_FIELD(prev_movement_left),
                   QV_FIELD(new_movement_left), QV_FIELD(path), QV_FIELD(has_moved), QV_FIELD(event),
                   QV_FIELD(follow), QV_FIELD(speed), QV_FIELD(silent))

 protected:
  void on_apply(GameState& game) override;
  void on_execute(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// A move made after the unit has acted.
class CantoMove final : public ActionClass<CantoMove, Move> {
 public:
  static constexpr std::string_view name = "CantoMove";
  using ActionClass::ActionClass;
};

// A move that also ends the unit's attacks.
class XCOMMove final : public ActionClass<XCOMMove, Move> {
 public:
  static constexpr std::string_view name = "XCOMMove";
  using ActionClass::ActionClass;
  XCOMMove(std::shared_ptr<UnitObject> unit, Point new_pos, std::optional<std::vector<Point>> path,
           bool event = false, bool follow = true, int speed = 0);

  std::shared_ptr<HasAttacked> has_attacked_action;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(old_pos), QV_FIELD(new_pos), QV_FIELD(prev_movement_left),
                   QV_FIELD(new_movement_left), QV_FIELD(path), QV_FIELD(has_moved), QV_FIELD(event),
                   QV_FIELD(follow), QV_FIELD(speed), QV_FIELD(silent), QV_FIELD(has_attacked_action))

 protected:
  void on_apply(GameState& game) override;
  void on_execute(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// An instant move: leave, arrive at `new_pos`, fog. A Move that keeps only
// the unit, its positions and the fog.
class SimpleMove : public ActionClass<SimpleMove, Move> {
 public:
  static constexpr std::string_view name = "SimpleMove";
  using ActionClass::ActionClass;
  SimpleMove(std::shared_ptr<UnitObject> unit, Point new_pos);

  std::shared_ptr<UpdateFogOfWar> update_fow_action;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(old_pos), QV_FIELD(new_pos), QV_FIELD(update_fow_action))

 protected:
  void on_apply(GameState& game) override;
  void on_execute(GameState& game) override;
  void on_reverse(GameState& game) override;
  // Leave, arrive at `new_pos`, then the fog's apply.
  void relocate(GameState& game);
};

class Teleport final : public ActionClass<Teleport, SimpleMove> {
 public:
  static constexpr std::string_view name = "Teleport";
  using ActionClass::ActionClass;
};

// Slides from the old tile: the sprite starts offset by the distance.
class ForcedMovement final : public ActionClass<ForcedMovement, SimpleMove> {
 public:
  static constexpr std::string_view name = "ForcedMovement";
  using ActionClass::ActionClass;

 protected:
  void on_apply(GameState& game) override;
  void on_execute(GameState& game) override { relocate(game); }
};

// A move shown by a sprite transition the first time only; a replay moves
// the unit plainly.
template <typename Derived>
class TransitionMove : public ActionClass<Derived, SimpleMove> {
 public:
  using ActionClass<Derived, SimpleMove>::ActionClass;

 protected:
  void on_apply(GameState& game) override;
};

class Warp final : public TransitionMove<Warp> {
 public:
  static constexpr std::string_view name = "Warp";
  static constexpr std::string_view transition = "warp_move";
  using TransitionMove::TransitionMove;
};
class Swoosh final : public TransitionMove<Swoosh> {
 public:
  static constexpr std::string_view name = "Swoosh";
  static constexpr std::string_view transition = "swoosh_move";
  using TransitionMove::TransitionMove;
};
class FadeMove final : public TransitionMove<FadeMove> {
 public:
  static constexpr std::string_view name = "FadeMove";
  static constexpr std::string_view transition = "fade_move";
  using TransitionMove::TransitionMove;
};

// Two units trade tiles.
class Swap final : public ActionClass<Swap> {
 public:
  static constexpr std::string_view name = "Swap";
  using ActionClass::ActionClass;
  Swap(std::shared_ptr<UnitObject> unit1, std::shared_ptr<UnitObject> unit2);

  std::shared_ptr<UnitObject> unit1;
  std::shared_ptr<UnitObject> unit2;
  std::optional<Point> pos1;
  std::optional<Point> pos2;
  std::shared_ptr<UpdateFogOfWar> update_fow_action1;
  std::shared_ptr<UpdateFogOfWar> update_fow_action2;
  QV_ACTION_FIELDS(QV_FIELD(unit1), QV_FIELD(unit2), QV_FIELD(pos1), QV_FIELD(pos2), QV_FIELD(update_fow_action1),
                   QV_FIELD(update_fow_action2))

 protected:
  void on_apply(GameState& game) override;
  void on_execute(GameState& game) override { on_apply(game); }
  void on_reverse(GameState& game) override;
};

// The game object's arrive at `pos`, without fog; reverse leaves.
class QuickArrive final : public ActionClass<QuickArrive> {
 public:
  static constexpr std::string_view name = "QuickArrive";
  using ActionClass::ActionClass;
  QuickArrive(std::shared_ptr<UnitObject> unit, Point pos, bool test = false);

  std::shared_ptr<UnitObject> unit;
  Point pos{};
  bool test = false;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(pos), QV_FIELD(test))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// The game object's leave, without fog; with `keep_position` the unit
// keeps its coordinates while off the board. Reverse arrives at the old
// tile.
class QuickLeave final : public ActionClass<QuickLeave> {
 public:
  static constexpr std::string_view name = "QuickLeave";
  using ActionClass::ActionClass;
  explicit QuickLeave(std::shared_ptr<UnitObject> unit, bool test = false, bool keep_position = false);

  std::shared_ptr<UnitObject> unit;
  std::optional<Point> old_pos;
  bool test = false;
  bool keep_position = false;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(old_pos), QV_FIELD(test), QV_FIELD(keep_position))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Puts a unit on the map: arrive, previous_position, fog.
class ArriveOnMap : public ActionClass<ArriveOnMap> {
 public:
  static constexpr std::string_view name = "ArriveOnMap";
  using ActionClass::ActionClass;
  ArriveOnMap(std::shared_ptr<UnitObject> unit, Point pos);

  std::shared_ptr<UnitObject> unit;
  Point pos{};
  std::shared_ptr<UpdateFogOfWar> update_fow_action;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(pos), QV_FIELD(update_fow_action))

 protected:
  void on_apply(GameState& game) override;
  void on_execute(GameState& game) override { on_apply(game); }
  void on_reverse(GameState& game) override;
};

// Arrives, then shows the sprite transition (on a replay too).
template <typename Derived>
class TransitionArrival : public ActionClass<Derived, ArriveOnMap> {
 public:
  using ActionClass<Derived, ArriveOnMap>::ActionClass;

 protected:
  void on_apply(GameState& game) override;
};

class WarpIn final : public TransitionArrival<WarpIn> {
 public:
  static constexpr std::string_view name = "WarpIn";
  static constexpr std::string_view transition = "warp_in";
  using TransitionArrival::TransitionArrival;
};
class SwooshIn final : public TransitionArrival<SwooshIn> {
 public:
  static constexpr std::string_view name = "SwooshIn";
  static constexpr std::string_view transition = "swoosh_in";
  using TransitionArrival::TransitionArrival;
};

// Arrives and fades in; on the map's border, or from a given direction
// ("west", "east", "north", "south"; any other counts as none), the sprite
// slides in from outside the map instead.
class FadeIn final : public ActionClass<FadeIn, ArriveOnMap> {
 public:
  static constexpr std::string_view name = "FadeIn";
  using ActionClass::ActionClass;
  FadeIn(std::shared_ptr<UnitObject> unit, Point pos, std::optional<std::string> fade_direction = std::nullopt);

  std::optional<std::string> fade_direction;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(pos), QV_FIELD(update_fow_action), QV_FIELD(fade_direction))

 protected:
  void on_apply(GameState& game) override;
};

// Takes a unit off the map, ending a walk in progress first.
class LeaveMap : public ActionClass<LeaveMap> {
 public:
  static constexpr std::string_view name = "LeaveMap";
  using ActionClass::ActionClass;
  explicit LeaveMap(std::shared_ptr<UnitObject> unit);

  std::shared_ptr<UnitObject> unit;
  std::optional<Point> old_pos;
  std::shared_ptr<UpdateFogOfWar> update_fow_action;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(old_pos), QV_FIELD(update_fow_action))

 protected:
  void on_apply(GameState& game) override;
  void on_execute(GameState& game) override { on_apply(game); }
  void on_reverse(GameState& game) override;
};

// Shows the sprite transition, then leaves (on a replay too).
template <typename Derived>
class TransitionDeparture : public ActionClass<Derived, LeaveMap> {
 public:
  using ActionClass<Derived, LeaveMap>::ActionClass;

 protected:
  void on_apply(GameState& game) override;
};

class WarpOut final : public TransitionDeparture<WarpOut> {
 public:
  static constexpr std::string_view name = "WarpOut";
  static constexpr std::string_view transition = "warp_out";
  using TransitionDeparture::TransitionDeparture;
};
class SwooshOut final : public TransitionDeparture<SwooshOut> {
 public:
  static constexpr std::string_view name = "SwooshOut";
  static constexpr std::string_view transition = "swoosh_out";
  using TransitionDeparture::TransitionDeparture;
};

// Fades out; on the map's border, or toward a given direction, the sprite
// slides off the map instead.
class FadeOut final : public ActionClass<FadeOut, LeaveMap> {
 public:
  static constexpr std::string_view name = "FadeOut";
  using ActionClass::ActionClass;
  explicit FadeOut(std::shared_ptr<UnitObject> unit, std::optional<std::string> fade_direction = std::nullopt);

  std::optional<std::string> fade_direction;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(old_pos), QV_FIELD(update_fow_action), QV_FIELD(fade_direction))

 protected:
  void on_apply(GameState& game) override;
};

// Registers a unit made during play with its items and skills; reverse
// unregisters its skills newest first, then its items last first, then it.
class RegisterUnit final : public ActionClass<RegisterUnit> {
 public:
  static constexpr std::string_view name = "RegisterUnit";
  using ActionClass::ActionClass;
  explicit RegisterUnit(std::shared_ptr<UnitObject> unit) : unit(std::move(unit)) {}

  std::shared_ptr<UnitObject> unit;
  QV_ACTION_FIELDS(QV_FIELD(unit))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

}  // namespace qv
