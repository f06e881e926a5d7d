#pragma once
// UnitSprite: how a unit is drawn on the map, as the map presentation
// offers it. The unit makes its sprite on first use through the installed
// factory; until the map presentation installs one, every unit gets a
// NullUnitSprite that draws nothing and remembers only its animations.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "utilities/types.h"

namespace qv {

class UnitObject;

// A map animation the sprite plays, as kept across a rebuild of the sprite.
struct UnitSpriteAnimation {
  std::string nid;
  bool contingent = false;
  friend bool operator==(const UnitSpriteAnimation&, const UnitSpriteAnimation&) = default;
};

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
  // Adds a map animation by resource nid, once. A contingent one lasts
  // only while what called for it holds.
  virtual void add_animation(std::string_view nid, bool loop = true, bool contingent = false) = 0;
  // The animations it plays, in the order they were added.
  virtual std::vector<UnitSpriteAnimation> animations() const = 0;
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
  void add_animation(std::string_view nid, bool loop = true, bool contingent = false) override;
  std::vector<UnitSpriteAnimation> animations() const override { return animations_; }
  void set_roam_position(std::optional<std::pair<double, double>>) override {}
  std::optional<std::pair<double, double>> get_roam_position() const override { return std::nullopt; }

 private:
  std::vector<UnitSpriteAnimation> animations_;
};

using UnitSpriteFactory = std::function<std::unique_ptr<UnitSprite>(UnitObject&)>;

// The map presentation installs its sprite maker here at start-up; an empty
// factory puts back the null sprite.
void install_unit_sprite_factory(UnitSpriteFactory factory);
std::unique_ptr<UnitSprite> make_unit_sprite(UnitObject& unit);

}  // namespace qv
