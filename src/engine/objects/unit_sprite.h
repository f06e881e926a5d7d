#pragma once
// UnitSprite: how a unit is drawn on the map, as the rest of the game
// changes it. The map presentation implements it; the unit makes its
// sprite on first use through the installed factory, and until the map
// presentation installs one every unit gets a NullUnitSprite that draws
// nothing and remembers only its animations.
//
// Three independent parts of state: the sprite state (what the unit is
// doing: "normal", "moving", "combat_attacker", ...), the image state (the
// frame set shown) and the transition (how it appears or leaves:
// "fade_in", "warp_move", ...), plus a pixel offset.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/blend.h"
#include "utilities/types.h"

namespace qv {

class UnitObject;

// A map animation the sprite plays, as kept across a rebuild of the sprite.
struct UnitSpriteAnimation {
  std::string nid;
  bool contingent = false;
  double speed_adj = 1;
  BlendMode tint = BlendMode::NONE;
  friend bool operator==(const UnitSpriteAnimation&, const UnitSpriteAnimation&) = default;
};

class UnitSprite {
 public:
  virtual ~UnitSprite() = default;

  // `dir` ("down", "left", "right", "up") names the facing of "moving" and
  // "stand_dir".
  virtual void change_state(std::string_view state, std::string_view dir = {}) = 0;
  virtual void set_transition(std::string_view transition) = 0;
  virtual void set_image_state(std::string_view image_state) = 0;
  // Faces the sprite along a movement vector.
  virtual void handle_net_position(Point vector) = 0;
  virtual std::string_view state() const = 0;
  virtual std::string_view image_state() const = 0;
  virtual std::string_view transition_state() const = 0;
  // Pixel offset from the unit's tile.
  virtual Point offset() const = 0;
  virtual void set_offset(Point offset) = 0;
  // Clears the offset and the fractional roam position.
  virtual void reset() = 0;
  // Rebuilds the frames for the unit's current class, variant, palette and team.
  virtual void load_sprites() = 0;
  // Attaches a map animation by resource nid, its durations multiplied by
  // `speed_adj` and drawn with the tint's blend mode: nothing for an
  // unknown nid, false when one of that nid is already attached, else true.
  virtual std::optional<bool> add_animation(std::string_view nid, bool loop = true, bool contingent = false,
                                            double speed_adj = 1, BlendMode tint = BlendMode::NONE) = 0;
  virtual bool remove_animation(std::string_view nid) = 0;
  // The animations it plays, in the order they were attached, so a rebuilt
  // sprite can attach them again.
  virtual std::vector<UnitSpriteAnimation> animations() const = 0;
  // A colour (r, g, b) added ("add") or subtracted ("sub") over the unit:
  // from now, or from `start_time` ms from now, for `total_time` ms.
  virtual void begin_flicker(int total_time, std::array<int, 3> color, std::string_view direction = "add") = 0;
  virtual void start_flicker(int start_time, int total_time, std::array<int, 3> color,
                             std::string_view direction = "add", bool fade_out = false) = 0;
  virtual void start_vibrate(int start_time, int total_time) = 0;
  // Positive for damage (red digits), negative for healing (cyan).
  void add_damage_number(int damage) {
    add_damage_number(damage < 0 ? -damage : damage, damage < 0 ? "small_cyan" : "small_red");
  }
  // The digits of `amount` in that colour of damage numbers: "small_red",
  // "small_yellow" (a critical) or "small_cyan".
  virtual void add_damage_number(int amount, std::string_view colour) = 0;
  // A fractional tile position drawn instead of the unit's tile, or none.
  virtual void set_roam_position(std::optional<std::pair<double, double>> position) = 0;
  virtual std::optional<std::pair<double, double>> get_roam_position() const = 0;
};

class NullUnitSprite final : public UnitSprite {
 public:
  void change_state(std::string_view, std::string_view) override {}
  void set_transition(std::string_view) override {}
  void set_image_state(std::string_view) override {}
  void handle_net_position(Point) override {}
  std::string_view state() const override { return "normal"; }
  std::string_view image_state() const override { return "passive"; }
  std::string_view transition_state() const override { return "normal"; }
  Point offset() const override { return {}; }
  void set_offset(Point) override {}
  void reset() override {}
  void load_sprites() override {}
  // Remembers the animations asked for, so they survive until a real
  // sprite replaces this one.
  std::optional<bool> add_animation(std::string_view nid, bool loop = true, bool contingent = false,
                                    double speed_adj = 1, BlendMode tint = BlendMode::NONE) override;
  bool remove_animation(std::string_view nid) override;
  std::vector<UnitSpriteAnimation> animations() const override { return animations_; }
  void begin_flicker(int, std::array<int, 3>, std::string_view) override {}
  void start_flicker(int, int, std::array<int, 3>, std::string_view, bool) override {}
  void start_vibrate(int, int) override {}
  using UnitSprite::add_damage_number;
  void add_damage_number(int, std::string_view) override {}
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
