#pragma once
// MapUnitSprite: the map presentation's UnitSprite, the drawing state of
// one unit on the map. Other subsystems set its sprite state, transition,
// offset, flickers, vibrations, animations and damage numbers; the
// compositor calls update() once a frame and then draw(), draw_markers()
// and draw_hp().
//
// Transitions run 450 ms on the frame clock; the timed ones chain (a
// "*_move" fades out at the old tile, then fades in at the new one) and
// each step goes through set_transition, so its sound and effects play.
// While a transition shows the unit where it was, the sprite is drawn at
// its fake position.
//
// Drawing picks a frame of the unit's MapSprite by image state and copies
// it only when an effect (fade, flicker, tint, translucency) changes it.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/graphics/sprites/animation.h"
#include "engine/graphics/widgets/damage_number.h"
#include "engine/map/map_sprite.h"
#include "engine/map/particle_system.h"
#include "engine/map/unit_health_bar.h"
#include "engine/objects/flicker_clearing.h"
#include "engine/objects/unit_sprite.h"
#include "engine/platform/surface.h"
#include "utilities/types.h"
#include "utilities/vec2.h"

namespace qv {

class UnitObject;

class MapUnitSprite final : public UnitSprite, public ClearsFlicker {
 public:
  static constexpr int default_transition_time = 450;
  static constexpr std::array<std::string_view, 4> cardinal = {"down", "left", "right", "up"};

  struct Flicker {
    std::int64_t start = 0;
    int duration = 0;
    std::array<int, 3> color{};
    bool add = true;
    bool fade_out = false;
  };
  struct Vibration {
    std::int64_t start = 0;
    int duration = 0;
  };
  struct AttachedAnimation {
    NID nid;
    std::unique_ptr<Animation> anim;
  };

  explicit MapUnitSprite(UnitObject& unit);
  ~MapUnitSprite() override;

  // --- UnitSprite ---
  void change_state(std::string_view new_state, std::string_view dir = {}) override;
  void set_transition(std::string_view new_state) override;
  void set_image_state(std::string_view new_state) override { image_state_ = new_state; }
  void handle_net_position(Point pos) override;
  std::string_view state() const override { return state_; }
  std::string_view image_state() const override { return image_state_; }
  std::string_view transition_state() const override { return transition_state_; }
  Point offset() const override { return offset_; }
  void set_offset(Point offset) override { offset_ = offset; }
  void reset() override;
  void load_sprites() override;
  std::optional<bool> add_animation(std::string_view nid, bool loop = true, bool contingent = false,
                                    double speed_adj = 1, BlendMode tint = BlendMode::NONE) override;
  bool remove_animation(std::string_view nid) override;
  std::vector<UnitSpriteAnimation> animations() const override;
  void begin_flicker(int total_time, std::array<int, 3> color, std::string_view direction = "add") override;
  void start_flicker(int start_time, int total_time, std::array<int, 3> color, std::string_view direction = "add",
                     bool fade_out = false) override;
  void clear_flicker() override { flicker.clear(); }
  void start_vibrate(int start_time, int total_time) override;
  using UnitSprite::add_damage_number;
  void add_damage_number(int amount, std::string_view colour) override;
  void set_roam_position(std::optional<std::pair<double, double>> position) override;
  std::optional<std::pair<double, double>> get_roam_position() const override;

  // --- Effects of the transitions ---
  void add_warp_anim(std::string_view nid, bool reverse = false);
  void add_warp_flowers(bool reverse = false);
  void add_swoosh_anim(bool reverse = false);

  // --- Each frame ---
  void update();
  // `cull` is the layer's top-left pixel.
  void draw(Surface& surf, Point cull);
  // A frame in which `draw` would have drawn the unit but nothing will show
  // (the map is covered): what drawing counts by frames (the frame's image,
  // the vibration's alternation) moves on as it would have.
  void draw_unseen(Point cull);
  void draw_markers(Surface& surf, Point cull);
  void draw_hp(Surface& surf, Point cull, bool event = false);
  bool check_draw_hp() const;
  // True while a transition runs or particle systems remain.
  bool draw_anyway() const { return transition_state_ != "normal" || !particles.empty(); }

  // The fake position, else the roam position, else the unit's tile.
  std::optional<Vec2> position() const;
  // The drawing position: position x 16 + offset - cull; nothing off the map.
  std::optional<Point> get_topleft(Point cull) const;
  // The fake or roam position rounded half to even, or nothing.
  std::optional<Point> get_round_fake_pos() const;
  // The frame of a frame set, before any effect.
  const Surface& create_image(std::string_view state, bool stationary = false);

  UnitObject& unit;
  int transition_counter = 0;
  int transition_time = default_transition_time;
  std::optional<Point> fake_position;
  std::optional<Point> net_position;
  std::vector<Flicker> flicker;
  std::vector<Vibration> vibrate;
  int vibrate_counter = 0;
  std::vector<AttachedAnimation> attached_animations;
  std::vector<std::unique_ptr<SimpleParticleSystem>> particles;
  // One digit each; their tag (`left`) is the unit's tile.
  std::vector<std::unique_ptr<widgets::DamageNumber>> damage_numbers;
  MapSprite* map_sprite = nullptr;
  std::unique_ptr<UnitHealthBar> health_bar;

 private:
  void update_state();
  void update_transition();
  void update_image_state();
  void face_toward(std::optional<Point> target);
  bool attach(NID nid, std::unique_ptr<Animation> anim);
  MapSprite* drawable_sprite();
  // The sprite of the unit it carries when pair-up is on, drawn behind it.
  MapUnitSprite* pair_partner() const;
  std::string_view partner_image_state() const;
  // The unit drawn with every effect of steps 2 to 8, and its (left, top).
  const Surface& apply_effects(const Surface& frame, int& left, int& top, std::int64_t now);
  std::optional<Point> unit_tile() const;

  std::string state_ = "normal";
  std::string image_state_ = "passive";
  std::string transition_state_ = "normal";
  Point offset_{};
  std::optional<Vec2> roam_position_;
  // Built from the catalog's first sprite when the class has none.
  std::unique_ptr<MapSprite> fallback_sprite_;
  bool warned_no_sprite_ = false;
  // The picture of the last effect applied this frame.
  Surface effect_image_;
  // The markers shown over the unit this frame, with their names.
  std::vector<std::string> marker_names_;
  std::vector<Surface> markers_;
};

// Installs MapUnitSprite as the sprite every unit makes.
void install_map_unit_sprites();

}  // namespace qv
