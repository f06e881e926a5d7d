#pragma once
// OverworldUnitSprite: the walking token of a party or unit entity, and the
// avatar the overworld attaches to it. It shows the class map sprite of the
// unit it stands for (with the skills' variant for a run-time unit) in its
// team's colours, faces the way it walks, fades, warps, slides, flickers and
// shakes, and plays the unit's footsteps while it walks.
//
// Transitions last 450 ms each; on entry some keep the entity's current
// place as `fake_position` (where it stays drawn while it fades away) and
// at the end some pass on to a follow-up (a fade_move fades in, a
// warp_move warps in). Positions of a walking entity are fractional; the
// picture is placed at the floor of its pixel position. A class without a
// map sprite draws the catalog's first; an empty catalog draws no token
// (logged once).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/objects/overworld/overworld_entity_avatar.h"
#include "engine/sound/unit_sound.h"
#include "utilities/types.h"

namespace qv {

class MapAnimation;
class MapSprite;
class OverworldEntityObject;
class SoundController;
struct Services;
class UnitObject;

// What the token is doing: standing, walking, or sliding in or out of its
// tile in a fake transition.
enum class OverworldSpriteState : std::uint8_t { normal, moving, fake_transition_in, fake_transition_out };

class OverworldUnitSprite final : public OverworldEntityAvatar {
 public:
  static constexpr int transition_time = 450;

  struct Flicker {
    std::int64_t start = 0;
    std::int64_t duration = 0;
    Color3 color{};
    bool add = true;  // false subtracts
    bool fade_out = false;
  };
  struct Vibrate {
    std::int64_t start = 0;
    std::int64_t duration = 0;
  };

  // Shows the unit the entity stands for, in the entity's team colours,
  // read from the services' database and resources. Sounds go to `sound`,
  // else to the services' sound controller.
  OverworldUnitSprite(OverworldEntityObject& parent, const Services& services, SoundController* sound = nullptr);
  ~OverworldUnitSprite() override;
  OverworldUnitSprite(const OverworldUnitSprite&) = delete;
  OverworldUnitSprite& operator=(const OverworldUnitSprite&) = delete;

  // --- The avatar ---
  bool is_moving() const override { return state == OverworldSpriteState::moving; }
  void set_moving(bool moving) override {
    change_state(moving ? OverworldSpriteState::moving : OverworldSpriteState::normal);
  }
  void face(Vec2 direction) override { update_sprite_direction(direction); }
  std::optional<Vec2> fake_position() const override { return fake_position_; }
  void play_footsteps() override { footsteps_.play(); }
  void stop_footsteps() override { footsteps_.stop(); }
  bool draw_anyway() const override { return transition_state != "normal"; }
  void set_hovered(bool value) override { hovered = value; }
  void update() override;
  void update_footsteps() override { footsteps_.update(); }
  void draw(Surface& surf, engine::Rect cull_rect) override;

  // --- Animation and effects ---
  // Attaches the map animation resource as a looping animation under its
  // nid (replacing one of that nid); an unknown nid attaches nothing.
  void add_animation(const NID& animation_nid);
  void remove_animation(const NID& animation_nid);
  void begin_flicker(std::int64_t total_time, Color3 color, std::string_view direction = "add");
  void start_flicker(std::int64_t start_time, std::int64_t total_time, Color3 color,
                     std::string_view direction = "add", bool fade_out = false);
  void start_vibrate(std::int64_t start_time, std::int64_t total_time);

  // --- States ---
  void set_transition(std::string_view new_state) override;
  void change_state(OverworldSpriteState new_state);
  // "left"/"right" when |dx| >= |dy| (a zero vector faces "down"), else
  // "up"/"down".
  void update_sprite_direction(Vec2 direction_vector);
  void update_state();
  void update_transition();

  // The current frame of the named animation of the map sprite.
  Surface create_image(std::string_view image_state_name);
  // The top-left of the entity's tile on the surface, floored to pixels.
  Point get_topleft(engine::Rect cull_rect) const;

  const std::vector<Flicker>& flickers() const { return flicker_; }
  const std::vector<Vibrate>& vibrations() const { return vibrate_; }
  bool has_map_sprite() const { return map_sprite_ != nullptr; }
  const MapSprite* map_sprite() const { return map_sprite_.get(); }

  OverworldEntityObject& parent;
  NID team;
  OverworldSpriteState state = OverworldSpriteState::normal;
  std::string image_state = "passive";
  std::string transition_state = "normal";
  bool hovered = false;
  std::int64_t transition_counter = 0;
  std::optional<Vec2> net_position;
  Point offset;
  int vibrate_counter = 0;

 private:
  class Tags final : public FootstepUnit {
   public:
    explicit Tags(std::vector<std::string> tags) : tags_(std::move(tags)) {}
    bool has_tag(std::string_view tag) const override;

   private:
    std::vector<std::string> tags_;
  };

  void load_sprites();
  SoundController& sound() const;
  // One update of the fake transitions: the slide moves 2 pixels, and the
  // token stands again once it is home (in) or 16 pixels away (out).
  void slide_in();
  void slide_out();

  const Services& services_;
  SoundController* sound_;
  std::unique_ptr<MapSprite> map_sprite_;
  bool catalog_empty_logged_ = false;
  std::optional<Vec2> fake_position_;
  std::vector<Flicker> flicker_;
  std::vector<Vibrate> vibrate_;
  std::map<NID, std::unique_ptr<MapAnimation>, std::less<>> animations_;
  Tags tags_;
  UnitSound footsteps_;
};

// Gives the entity an OverworldUnitSprite unless it has an avatar already.
void attach_unit_sprite(OverworldEntityObject& entity, const Services& services);

}  // namespace qv
