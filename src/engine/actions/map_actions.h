#pragma once
// What the battle map shows and, for tilemap layers, what terrain it has:
// layers shown and hidden (with a fade or at once), the level's background
// tilemap, weather systems, looping animations on tiles and on a unit's
// sprite. The layer actions replay and reverse at once, never fading;
// every other class uses the base `execute`.
//
// The tilemap keeps its weather as (name, position) entries and its tile
// animations in their saved form; the map presentation turns them into
// particle systems and map animations.

#include <memory>
#include <optional>
#include <string>

#include "engine/actions/action_fields.h"
#include "utilities/types.h"

namespace qv {

class UnitObject;

// Shows (`Show`) or hides a layer of the level's tilemap; the units on the
// layer's tiles are lifted and put back so their terrain statuses follow,
// then the board's grids and the threat grids are rebuilt. `was_visible`
// holds the layer's visibility before `apply`, which the reverse restores.
template <typename Derived, bool Show>
class LayerAction : public ActionClass<Derived> {
 public:
  using ActionClass<Derived>::ActionClass;
  LayerAction(NID layer_nid, std::string transition)
      : layer_nid(std::move(layer_nid)), transition(std::move(transition)) {}

  NID layer_nid;
  std::string transition;
  std::optional<bool> was_visible;
  QV_ACTION_FIELDS(QV_FIELD(layer_nid), QV_FIELD(transition), QV_FIELD(was_visible))

 protected:
  void on_apply(GameState& game) override;
  void on_execute(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class ShowLayer final : public LayerAction<ShowLayer, true> {
 public:
  static constexpr std::string_view name = "ShowLayer";
  using LayerAction::LayerAction;
};
class HideLayer final : public LayerAction<HideLayer, false> {
 public:
  static constexpr std::string_view name = "HideLayer";
  using LayerAction::LayerAction;
};

// The level's background tilemap built afresh from a tilemap resource, or
// none. A nid that names no tilemap is logged and changes nothing.
class ChangeBGTileMap final : public ActionClass<ChangeBGTileMap> {
 public:
  static constexpr std::string_view name = "ChangeBGTileMap";
  using ActionClass::ActionClass;
  ChangeBGTileMap(const GameState& game, std::optional<NID> new_tilemap_nid);

  std::optional<NID> new_tilemap_nid;
  std::optional<NID> old_tilemap_nid;
  QV_ACTION_FIELDS(QV_FIELD(new_tilemap_nid), QV_FIELD(old_tilemap_nid))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// A weather name the tilemap's systems do not know is logged and adds
// nothing. The reverse removes the first equal entry only.
class AddWeather final : public ActionClass<AddWeather> {
 public:
  static constexpr std::string_view name = "AddWeather";
  using ActionClass::ActionClass;
  AddWeather(NID weather_nid, std::optional<Point> position)
      : weather_nid(std::move(weather_nid)), position(position) {}

  NID weather_nid;
  std::optional<Point> position;
  QV_ACTION_FIELDS(QV_FIELD(weather_nid), QV_FIELD(position))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class RemoveWeather final : public ActionClass<RemoveWeather> {
 public:
  static constexpr std::string_view name = "RemoveWeather";
  using ActionClass::ActionClass;
  RemoveWeather(NID weather_nid, std::optional<Point> position)
      : weather_nid(std::move(weather_nid)), position(position) {}

  NID weather_nid;
  std::optional<Point> position;
  bool did_remove = false;
  QV_ACTION_FIELDS(QV_FIELD(weather_nid), QV_FIELD(position), QV_FIELD(did_remove))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// A looping animation on a tile, below the units or (upper layer) above
// them. `blend_mode` is the tint's number (0 none, 1 add, 2 subtract,
// 3 multiply).
class AddMapAnim final : public ActionClass<AddMapAnim> {
 public:
  static constexpr std::string_view name = "AddMapAnim";
  using ActionClass::ActionClass;
  AddMapAnim(NID nid, Point pos, double speed_mult, int blend_mode, bool is_upper_layer = false)
      : nid(std::move(nid)), pos(pos), speed_mult(speed_mult), blend_mode(blend_mode),
        is_upper_layer(is_upper_layer) {}

  NID nid;
  Point pos{};
  double speed_mult = 1;
  int blend_mode = 0;
  bool is_upper_layer = false;
  QV_ACTION_FIELDS(QV_FIELD(nid), QV_FIELD(pos), QV_FIELD(speed_mult), QV_FIELD(blend_mode), QV_FIELD(is_upper_layer))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Removes every matching animation of the tile; the reverse brings back
// one, with the speed and tint of the last one removed.
class RemoveMapAnim final : public ActionClass<RemoveMapAnim> {
 public:
  static constexpr std::string_view name = "RemoveMapAnim";
  using ActionClass::ActionClass;
  RemoveMapAnim(NID nid, Point pos, bool is_upper_layer = false)
      : nid(std::move(nid)), pos(pos), is_upper_layer(is_upper_layer) {}

  NID nid;
  Point pos{};
  double speed_mult = 1;
  int blend = 0;
  bool did_remove = false;
  bool is_upper_layer = false;
  QV_ACTION_FIELDS(QV_FIELD(nid), QV_FIELD(pos), QV_FIELD(speed_mult), QV_FIELD(blend), QV_FIELD(did_remove),
                   QV_FIELD(is_upper_layer))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// A looping animation attached to the unit's sprite; the sprite refuses a
// second one of the same nid, and then the reverse leaves it attached.
class AddAnimToUnit final : public ActionClass<AddAnimToUnit> {
 public:
  static constexpr std::string_view name = "AddAnimToUnit";
  using ActionClass::ActionClass;
  AddAnimToUnit(NID nid, std::shared_ptr<UnitObject> unit, double speed_mult, int blend)
      : nid(std::move(nid)), unit(std::move(unit)), speed_mult(speed_mult), blend(blend) {}

  NID nid;
  std::shared_ptr<UnitObject> unit;
  double speed_mult = 1;
  int blend = 0;
  bool did_add = false;
  QV_ACTION_FIELDS(QV_FIELD(nid), QV_FIELD(unit), QV_FIELD(speed_mult), QV_FIELD(blend), QV_FIELD(did_add))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class RemoveAnimFromUnit final : public ActionClass<RemoveAnimFromUnit> {
 public:
  static constexpr std::string_view name = "RemoveAnimFromUnit";
  using ActionClass::ActionClass;
  RemoveAnimFromUnit(NID nid, std::shared_ptr<UnitObject> unit) : nid(std::move(nid)), unit(std::move(unit)) {}

  NID nid;
  std::shared_ptr<UnitObject> unit;
  double speed_mult = 1;
  int blend = 0;
  bool did_remove = false;
  QV_ACTION_FIELDS(QV_FIELD(nid), QV_FIELD(unit), QV_FIELD(speed_mult), QV_FIELD(blend), QV_FIELD(did_remove))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

}  // namespace qv
