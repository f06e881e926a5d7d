#pragma once
// UnitSprite: how a unit is drawn on the map, as the map presentation
// offers it. The unit makes its sprite on first use through the installed
// factory; until the map presentation installs one, every unit gets a
// NullUnitSprite that draws nothing and remembers nothing.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "utilities/types.h"

namespace qv {

class UnitObject;

class UnitSprite {
 public:
  virtual ~UnitSprite() = default;

  // States the model asks for: "moving", "normal", "stand_dir".
  virtual void change_state(std::string_view state, std::optional<Point> direction = std::nullopt) = 0;
  // Faces the sprite along a movement vector.
  virtual void handle_net_position(Point vector) = 0;
  // Pixel offset from the unit's tile.
  virtual Point offset() const = 0;
  // Clears the offset and the fractional roam position.
  virtual void reset() = 0;
  // Adds a map animation by resource nid, once.
  virtual void add_animation(std::string_view nid, bool loop) = 0;
  // A fractional tile position drawn instead of the unit's tile, or none.
  virtual void set_roam_position(std::optional<std::pair<double, double>> position) = 0;
  virtual std::optional<std::pair<double, double>> get_roam_position() const = 0;
};

class NullUnitSprite final : public UnitSprite {
 public:
  void change_state(std::string_view, std::optional<Point>) override {}
  void handle_net_position(Point) override {}
  Point offset() const override { return {}; }
  void reset() override {}
  void add_animation(std::string_view, bool) override {}
  void set_roam_position(std::optional<std::pair<double, double>>) override {}
  std::optional<std::pair<double, double>> get_roam_position() const override { return std::nullopt; }
};

using UnitSpriteFactory = std::function<std::unique_ptr<UnitSprite>(UnitObject&)>;

// The map presentation installs its sprite maker here at start-up; an empty
// factory puts back the null sprite.
void install_unit_sprite_factory(UnitSpriteFactory factory);
std::unique_ptr<UnitSprite> make_unit_sprite(UnitObject& unit);

}  // namespace qv
