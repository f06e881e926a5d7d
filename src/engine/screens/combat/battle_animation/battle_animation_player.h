#pragma once
// BattleAnimationPlayer: the engine's battle animation. It plays the poses
// of one weapon or effect animation record, one timeline at a time on the
// 60-per-second frame clock: commands (run_command, one handler per row of
// the command table) show frames for a count of updates, call the owner,
// pause for the strike, make child effects and loop. It draws itself in
// three layers (under, main, over) with recolouring, tints, screen dodge,
// blending, opacity, the entrance zoom and the death fade.
//
// Instances come from the BattleAnimRegistry, which keeps the costly
// recoloured frames: combatants are reused from fight to fight, effects
// share their images.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/combat/battle_animation.h"
#include "engine/platform/blend.h"
#include "engine/platform/surface.h"
#include "utilities/data.h"
#include "utilities/types.h"

namespace qv {

class BattleAnimRegistry;
class CombatAnimationCommand;
class Value;
class ImageSlot;
class Palette;
struct EffectAnimation;
struct Frame;
struct Pose;
struct WeaponAnimation;

// What the player reads of a weapon or an effect animation record: its
// poses, its frames and its sheet. The record outlives the player.
struct AnimationRecord {
  std::string nid;
  const Data<Pose>* poses = nullptr;
  const Data<Frame>* frames = nullptr;
  const ImageSlot* image = nullptr;
  std::filesystem::path full_path;

  static AnimationRecord of(const WeaponAnimation& weapon_anim);
  static AnimationRecord of(const EffectAnimation& effect);
};

// Frame nid to recoloured picture, shared by the instances of one cache key.
using ImageDirectory = std::map<std::string, Surface, std::less<>>;

class BattleAnimationPlayer final : public BattleAnimation {
 public:
  // The loop's start command and its end command (-1 until that end has
  // been read once).
  struct Loop {
    int start = 0;
    int end = -1;
  };

  // Recolours the record's frames with the palette unless `images` is
  // given. The item may also be named by an effect nid (`item_nid`).
  BattleAnimationPlayer(BattleAnimRegistry& registry, AnimationRecord record, std::string palette_name,
                        const Palette* palette, UnitObject* unit, ItemObject* item,
                        std::shared_ptr<const ImageDirectory> images = nullptr);

  static constexpr std::string_view idle_poses[] = {"Stand", "RangedStand", "TransformStand"};

  // --- BattleAnimation ---
  void pair(AnimationOwner& owner, BattleAnimation* partner, bool right, int at_range, int entrance_frames = 0,
            std::optional<Point> position = std::nullopt, BattleAnimation* parent = nullptr) override;
  void start_anim(std::string_view pose) override;
  void update() override;
  void draw_under(Surface& surface, Point shake = {}, int range_offset = 0, int pan_offset = 0) override;
  void draw(Surface& surface, Point shake = {}, int range_offset = 0, int pan_offset = 0,
            int y_offset = 0) override;
  void draw_over(Surface& surface, Point shake = {}, int range_offset = 0, int pan_offset = 0) override;
  BattleAnimState get_state() const override { return state; }
  const std::string& get_current_pose() const override { return current_pose; }
  bool has_pose(std::string_view pose) const override;
  bool done() const override;
  bool can_proceed() const override;
  void dodge() override;
  void damaged() override;
  void resume() override;
  void finish() override;
  void start_dying_animation() override;
  void wait_for_dying() override;
  void end_loop() override;
  void flash(int frames, std::vector<Tint> colours) override;
  void screen_dodge(int frames, Color3 colour) override;
  void set_opacity(int value) override { opacity = value; }
  void set_recoil(std::vector<int> offsets) override { lr_offset = std::move(offsets); }
  void set_entrance_counter(int count) override { entrance_counter = count; }
  BattleAnimation* partner() const override { return partner_anim; }
  BattleAnimation* parent() override { return parent_ ? parent_ : this; }
  std::unique_ptr<BattleAnimation> get_effect(std::string_view effect_nid, bool enemy = false,
                                              std::optional<std::string_view> pose = std::nullopt) override;
  void add_effect(std::unique_ptr<BattleAnimation> effect,
                  std::optional<std::string_view> pose = std::nullopt) override;
  void add_under_effect(std::unique_ptr<BattleAnimation> effect) override;
  void clear_all_effects() override;
  bool effect_playing() const override { return !child_effects.empty() || !under_child_effects.empty(); }
  void reset_unit() override;

  // --- the rest of the player ---
  void change_pose(std::string_view pose) override { current_pose = pose; }
  std::string get_stand() const { return at_range ? "RangedStand" : "Stand"; }
  void end_current_pose();
  void reset_frames();
  void initiate_transform() override;
  bool is_transform() const override { return transform_; }
  bool is_refresh() const { return refresh_; }
  void remove_effects(const std::vector<const BattleAnimation*>& effects);
  // Runs one timeline command.
  void run_command(const CombatAnimationCommand& command);
  // Puts every run-time field back to its first value.
  void clear();
  // A count of frames as the clock plays it: at least 1, scaled by the speed.
  int frames_of(long long count) const;
  const Pose* find_pose(std::string_view pose) const;
  const ImageDirectory& images() const { return *image_directory; }
  const std::shared_ptr<const ImageDirectory>& shared_images() const { return image_directory; }
  BattleAnimRegistry& registry() const { return registry_; }

  // Set at construction, kept by clear().
  AnimationRecord anim_prefab;
  std::string palette_name;
  const Palette* current_palette = nullptr;
  UnitObject* unit = nullptr;
  ItemObject* item = nullptr;
  std::map<std::string, const Pose*, std::less<>> poses;

  // Run-time fields (see clear()).
  BattleAnimState state = BattleAnimState::inert;
  std::string current_pose;
  int script_idx = 0;
  bool processing = false;
  bool wait_for_hit = false;
  bool in_basic_state = false;
  const Frame* current_frame = nullptr;
  const Frame* under_frame = nullptr;
  const Frame* over_frame = nullptr;
  int frame_count = 0;
  int num_frames = 0;
  std::optional<Loop> loop;
  int skip_next_loop = 0;
  AnimationOwner* owner = nullptr;
  BattleAnimation* partner_anim = nullptr;
  bool right = true;
  int at_range = 0;
  std::optional<Point> init_position;
  std::vector<std::unique_ptr<BattleAnimation>> child_effects;
  std::vector<std::unique_ptr<BattleAnimation>> under_child_effects;
  int blend = engine::BLEND_NONE;
  int partial_blend = 0;
  Surface background;
  Surface foreground;
  int background_counter = 0;
  int foreground_counter = 0;
  std::vector<Tint> flash_color;
  int flash_counter = 0;
  Surface flash_image;
  std::optional<Color3> screen_dodge_color;
  int screen_dodge_counter = 0;
  Surface screen_dodge_image;
  int opacity = 255;
  std::vector<int> death_opacity;
  bool static_ = false;
  bool ignore_pan = false;
  bool pan_away = false;
  std::vector<int> lr_offset;
  Point effect_offset;
  Point personal_offset;
  int entrance_frames = 0;
  int entrance_counter = 0;

 private:
  // One update of each state that moves on by itself.
  void run_pose();
  void run_death_fade();
  void run_leaving();
  void read_script();
  std::unique_ptr<BattleAnimationPlayer> make_effect(std::string_view effect_nid, bool enemy,
                                                     std::optional<std::string_view> pose);
  const Frame* frame_named(const Value& nid) const;
  friend struct AnimCommands;
  // Where a frame's picture goes on screen and the picture itself
  // (mirrored on the left), or nothing for a missing frame.
  struct Placed {
    Surface image;
    Point pos;
  };
  std::optional<Placed> place(const Frame* frame, Point shake, int range_offset, int pan_offset, int y_offset);
  void apply_entrance(Placed& placed) const;
  void draw_children(std::vector<std::unique_ptr<BattleAnimation>>& children, Surface& surface, int range_offset,
                     int pan_offset);

  BattleAnimRegistry& registry_;
  BattleAnimation* parent_ = nullptr;
  std::shared_ptr<const ImageDirectory> image_directory;
  std::map<std::string, Surface, std::less<>> mirrored_;
  bool loop_limit_logged_ = false;
  bool transform_ = false;
  bool refresh_ = false;
};

// Whether the player runs the command of that nid (every row of the
// command table has a handler).
bool anim_command_has_handler(std::string_view nid);

}  // namespace qv
