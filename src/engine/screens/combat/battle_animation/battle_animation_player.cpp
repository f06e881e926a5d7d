/*
 * Plays one animation record as a timed script: update() moves a small state machine on and the
 * draw methods paint what it left. The constructor gathers poses and recoloured frames, pair()
 * binds the player to a fight, and clear() undoes that so it can be reused. While running, a
 * pose's commands are read until one shows a frame or waits, and reading resumes when that frame's
 * count is used up. Child effects live in two lists, beneath and above the main picture, and are
 * dropped once inert. Frames last by updates, but flashes and backdrops last by draws.
 */
#include "engine/screens/combat/battle_animation/battle_animation_player.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "data/resources/combat_animation_command.h"
#include "data/resources/effect_animation.h"
#include "data/resources/frame.h"
#include "data/resources/palette.h"
#include "data/resources/pose.h"
#include "data/resources/weapon_animation.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/combat/battle_animation/battle_anim_registry.h"
#include "engine/sound/sound_thread.h"
#include "utilities/constants.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// Becomes the transparent colour when the palette holds exactly this colour, since pixels
// recoloured to it must then drop out. Otherwise black is the key.
constexpr Color3 kColorKey{128, 160, 128};
// Lies outside the opacity range 0 to 255, so it cannot be mistaken for a value to show.
constexpr int kDeathMarker = -1;
constexpr Point kScreenCentre{WINWIDTH / 2, WINHEIGHT / 2};

// Opacities of the death sequence, one an update, as (value, run length).
// The marker turns the picture white and plays the death sound.
constexpr std::pair<int, int> kDeathRuns[] = {
    {0, 6},   {255, 1}, {0, 6},   {255, 1}, {0, 6},   {255, 1}, {0, 6},   {255, 1}, {0, 6},   {kDeathMarker, 1},
    {0, 6},   {255, 3}, {236, 4}, {212, 4}, {192, 4}, {172, 3}, {148, 4}, {128, 4}, {108, 4}, {84, 3},
    {64, 4},  {44, 4},  {20, 4},  {0, 1},
};

// Missing poses borrow another's timeline, in this order (an alias may
// borrow an alias made before it).
constexpr std::pair<std::string_view, std::string_view> kPoseAliases[] = {
    {"RangedStand", "Stand"}, {"RangedDodge", "Dodge"}, {"Miss", "Attack"},
    {"Critical", "Attack"},   {"Damaged", "Stand"},     {"RangedDamaged", "Damaged"},
};

// The sheet's pixel word of palette reference (0, x, y), without alpha.
constexpr std::uint32_t reference_word(Point grid) {
  return (static_cast<std::uint32_t>(grid.x & 0xFF) << 8) | static_cast<std::uint32_t>(grid.y & 0xFF);
}

// With no palette the answer is false, so the sheet gets the black key.
bool palette_has(const Palette* palette, Color3 colour) {
  if (!palette) return false;
  return std::any_of(palette->colors.begin(), palette->colors.end(),
                     [&](const Palette::Entry& entry) { return entry.second == colour; });
}

// Loads the record's sheet once and cuts every frame from it. Its colour
// key is chosen by the first palette that loads it and kept after.
void load_sheet(const AnimationRecord& record, const Palette* palette) {
  // Once the sheet is loaded this returns at once, so building further players from the same
  // record does not cut the frames again.
  if (!record.image || record.image->has_value() || !record.frames || record.frames->values().empty()) return;
  Surface* loaded = record.image->get_or_load<Surface>(record.full_path);
  if (!loaded || !*loaded) return;
  Surface sheet = loaded->convert();
  const Color3 key = palette_has(palette, kColorKey) ? kColorKey : Color3{0, 0, 0};
  // The key is set before cutting, and recolour() copies each cut's key to its recoloured picture.
  sheet.set_colorkey(engine::Color{key.r, key.g, key.b, 255});
  record.image->set<Surface>(sheet);
  for (const auto& frame : record.frames->values()) {
    const FrameRect& r = frame->rect;
    frame->image.set<Surface>(engine::copy_surface(engine::subsurface(sheet, {r.x, r.y, r.width, r.height})));
  }
}

// Every frame's picture with palette references turned into the palette's
// colours (exact matches only).
std::shared_ptr<const ImageDirectory> recolour(const AnimationRecord& record, const Palette* palette) {
  auto directory = std::make_shared<ImageDirectory>();
  if (!record.frames) return directory;
  std::unordered_map<std::uint32_t, Color3> table;
  // The first entry wins if two give the same word, because emplace does not overwrite.
  if (palette)
    for (const auto& [grid, colour] : palette->colors) table.emplace(reference_word(grid), colour);
  const Surface* sheet = record.image ? record.image->get<Surface>() : nullptr;
  for (const auto& frame : record.frames->values()) {
    const Surface* cut = frame->image.get<Surface>();
    // load_sheet returns early for a sheet already loaded, so a frame that still lacks its cut
    // gets it here.
    if (!cut && sheet && *sheet) {
      const FrameRect& r = frame->rect;
      cut = &frame->image.set<Surface>(
          engine::copy_surface(engine::subsurface(*sheet, {r.x, r.y, r.width, r.height})));
    }
    // A frame without a picture is left out of the directory, and place() then draws nothing for
    // it.
    if (!cut || !*cut) continue;
    // Colours are changed in the converted picture. The cut has to keep its palette references,
    // because another palette recolours from the same cut.
    Surface image = cut->convert();
    image.set_colorkey(cut->get_colorkey());
    for (int y = 0; y < image.get_height(); ++y) {
      std::uint32_t* row = image.row(y);
      for (int x = 0; x < image.get_width(); ++x) {
        // Alpha is masked off for the lookup and put back in the result. If grid (3, 2) maps to
        // (248, 0, 16), the pixel 0xFF000302 becomes 0xFFF80010; a pixel with no match stays as it
        // is.
        const auto found = table.find(row[x] & 0x00FFFFFFu);
        if (found == table.end()) continue;
        const Color3 c = found->second;
        row[x] = (row[x] & 0xFF000000u) | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
      }
    }
    directory->emplace(frame->nid, std::move(image));
  }
  return directory;
}

bool ends_with(std::string_view text, std::string_view tail) {
  // The length is tested first, because a text shorter than the tail would make the subtraction
  // wrap and substr throw.
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

// The record points into the weapon animation's poses, frames and image, so the weapon animation
// must outlive the players built on it.
AnimationRecord AnimationRecord::of(const WeaponAnimation& weapon_anim) {
  return {weapon_anim.nid, &weapon_anim.poses, &weapon_anim.frames, &weapon_anim.image, weapon_anim.full_path};
}

AnimationRecord AnimationRecord::of(const EffectAnimation& effect) {
  return {effect.nid, &effect.poses, &effect.frames, &effect.image, effect.full_path};
}

// Given images are taken as already recoloured, so neither the sheet nor the palette is processed
// again; otherwise both steps run here. The poses map holds plain pointers into the record.
BattleAnimationPlayer::BattleAnimationPlayer(BattleAnimRegistry& registry, AnimationRecord record,
                                             std::string palette_name_, const Palette* palette, UnitObject* unit_,
                                             ItemObject* item_, std::shared_ptr<const ImageDirectory> images)
    : anim_prefab(std::move(record)),
      palette_name(std::move(palette_name_)),
      current_palette(palette),
      unit(unit_),
      item(item_),
      registry_(registry) {
  if (anim_prefab.poses)
    for (const auto& pose : anim_prefab.poses->values()) poses.emplace(pose->nid, pose.get());
  for (const auto& [alias, source] : kPoseAliases) {
    // A pose of the record's own wins over a borrowed one. A record with just Stand and Attack
    // gains RangedStand, Damaged and RangedDamaged from Stand, and Miss and Critical from Attack,
    // but no RangedDodge, as there is no Dodge to borrow.
    if (poses.contains(alias)) continue;
    if (const auto found = poses.find(source); found != poses.end()) poses.emplace(std::string(alias), found->second);
  }
  if (!images) load_sheet(anim_prefab, palette);
  // These two flags make a non-idle pose stay on its last command instead of returning to Stand,
  // and let done() report the end by script position.
  transform_ = anim_prefab.nid == "Transform" || anim_prefab.nid == "Revert";
  refresh_ = ends_with(anim_prefab.nid, "Refresh");
  image_directory = images ? std::move(images) : recolour(anim_prefab, palette);
  clear();
}

// Returns the player to its unbound state, destroying its child effects. Poses, recoloured frames
// and mirrored pictures survive, so reuse costs little. The unit and item are left too, and the
// entrance counters wait for pair() to set them.
void BattleAnimationPlayer::clear() {
  state = BattleAnimState::inert;
  current_pose.clear();
  script_idx = 0;
  processing = false;
  wait_for_hit = false;
  in_basic_state = false;
  current_frame = under_frame = over_frame = nullptr;
  frame_count = num_frames = 0;
  loop.reset();
  skip_next_loop = 0;
  owner = nullptr;
  partner_anim = nullptr;
  parent_ = nullptr;
  right = true;
  at_range = 0;
  init_position.reset();
  child_effects.clear();
  under_child_effects.clear();
  blend = engine::BLEND_NONE;
  partial_blend = 0;
  background = Surface();
  foreground = Surface();
  background_counter = foreground_counter = 0;
  flash_color.clear();
  flash_counter = 0;
  flash_image = Surface();
  screen_dodge_color.reset();
  screen_dodge_counter = 0;
  screen_dodge_image = Surface();
  opacity = 255;
  death_opacity.clear();
  static_ = ignore_pan = pan_away = false;
  lr_offset.clear();
  effect_offset = {};
  personal_offset = {};
}

// The product is cut to a whole number and held to at least 1. At speed 0.5 a count of 3 gives 1,
// and a count of 1 would give 0 but is lifted to 1.
int BattleAnimationPlayer::frames_of(long long count) const {
  return std::max(1, static_cast<int>(static_cast<double>(count) * registry_.battle_anim_speed));
}

const Pose* BattleAnimationPlayer::find_pose(std::string_view pose) const {
  const auto found = poses.find(pose);
  return found == poses.end() ? nullptr : found->second;
}

bool BattleAnimationPlayer::has_pose(std::string_view pose) const { return poses.contains(pose); }

// The owner, partner and parent are kept as plain pointers and must stay alive until clear() or
// the next pairing. The player starts in its standing pose, and the next update reads that pose's
// first command.
void BattleAnimationPlayer::pair(AnimationOwner& owner_, BattleAnimation* partner, bool right_, int at_range_,
                                 int entrance_frames_, std::optional<Point> position, BattleAnimation* parent_anim) {
  owner = &owner_;
  partner_anim = partner;
  right = right_;
  at_range = at_range_;
  entrance_frames = entrance_counter = entrance_frames_;
  init_position = position;
  // A player named as its own parent is stored as having none, so the pointer never leads back to
  // itself.
  parent_ = parent_anim == this ? nullptr : parent_anim;
  current_pose = get_stand();
  script_idx = 0;
  current_frame = under_frame = over_frame = nullptr;
  reset_frames();
}

void BattleAnimationPlayer::start_anim(std::string_view pose) {
  current_pose = pose;
  script_idx = 0;
  // Arms the wait_for_hit command for this pose; resume() disarms it.
  wait_for_hit = true;
  reset_frames();
}

// With both counts at zero the next update reads the script at once, from wherever script_idx
// stands.
void BattleAnimationPlayer::reset_frames() {
  state = BattleAnimState::run;
  frame_count = 0;
  num_frames = 0;
}

// A ranged name is backed by the alias table, so a record with just the close pose still plays it.
void BattleAnimationPlayer::dodge() { start_anim(at_range ? "RangedDodge" : "Dodge"); }

void BattleAnimationPlayer::damaged() { start_anim(at_range ? "RangedDamaged" : "Damaged"); }

void BattleAnimationPlayer::resume() {
  // script_idx already points past the command that waited, so the script goes on from there
  // rather than starting over.
  if (state == BattleAnimState::wait) reset_frames();
  for (auto& child : child_effects) child->resume();
  for (auto& child : under_child_effects) child->resume();
  wait_for_hit = false;
}

// Without a Stand pose the player goes inert, and its parent's update then removes it. This is how
// a finished effect disappears.
void BattleAnimationPlayer::end_current_pose() {
  if (has_pose("Stand")) {
    current_pose = get_stand();
    state = BattleAnimState::run;
  } else {
    state = BattleAnimState::inert;
  }
  if (pan_away) {
    pan_away = false;
    if (owner) owner->pan_back();
  }
  // The frame counts are left alone, so when Stand follows, the pose's last frame plays out its
  // time before Stand is read.
  script_idx = 0;
}

// Leaving runs the entrance backwards: run_leaving raises the counter that run_pose lowered, and
// apply_entrance shrinks the picture to match. No commands are read meanwhile.
void BattleAnimationPlayer::finish() {
  current_pose = get_stand();
  state = BattleAnimState::leaving;
  script_idx = 0;
}

void BattleAnimationPlayer::initiate_transform() {
  if (has_pose("Attack")) start_anim("Attack");
}

bool BattleAnimationPlayer::done() const {
  if (state == BattleAnimState::inert) return true;
  if (state != BattleAnimState::run) return false;
  // An idle pose repeats without end, so a player in one counts as done although it is still
  // running.
  if (std::find(std::begin(idle_poses), std::end(idle_poses), current_pose) != std::end(idle_poses)) return true;
  if (transform_ || refresh_) {
    const Pose* pose = find_pose(current_pose);
    const int length = pose ? static_cast<int>(pose->timeline.size()) : 0;
    // For a five-command timeline this is true from index 4. A missing pose has length 0 and so
    // counts as done.
    return script_idx >= length - 1;
  }
  return false;
}

bool BattleAnimationPlayer::can_proceed() const {
  // An open loop lets the fight go on too, since the script would otherwise circle until
  // end_loop() is called.
  return loop.has_value() || state == BattleAnimState::wait || done();
}

void BattleAnimationPlayer::start_dying_animation() {
  state = BattleAnimState::dying;
  death_opacity.clear();
  // The runs add up to 87 values, with the marker as the 35th. They are not scaled by the battle
  // speed, so the fade takes 87 updates at any setting.
  for (const auto& [value, run] : kDeathRuns) death_opacity.insert(death_opacity.end(), run, value);
  // Used from the back, one an update.
  std::reverse(death_opacity.begin(), death_opacity.end());
}

void BattleAnimationPlayer::wait_for_dying() {
  // Stretches the frame held by wait_for_hit before the script reads on: 42 updates at speed 1, 84
  // at speed 2. resume() zeroes num_frames, so the value lasts only when set after it.
  if (in_basic_state) num_frames = static_cast<int>(42 * registry_.battle_anim_speed);
}

void BattleAnimationPlayer::flash(int frames, std::vector<Tint> colours) {
  flash_counter = frames;
  flash_color = std::move(colours);
}

void BattleAnimationPlayer::screen_dodge(int frames, Color3 colour) {
  screen_dodge_counter = frames;
  screen_dodge_color = colour;
  // Emptied so the next draw builds the picture anew in the new colour.
  screen_dodge_image = Surface();
}

void BattleAnimationPlayer::end_loop() {
  if (loop) {
    // If the end is known, the rest of the body is skipped and the closing command there finds no
    // loop. An end of -1 means the first pass is still running, so it simply plays through.
    if (loop->end >= 0) script_idx = loop->end;
    loop.reset();
  } else {
    // No loop is open yet, so the wish is remembered and the next start_loop is passed over.
    ++skip_next_loop;
  }
}

// Needs a paired player, since the child takes over its owner, partner and range. An enemy effect
// belongs to the partner of the family and faces the other way; without that partner nothing is
// made.
std::unique_ptr<BattleAnimationPlayer> BattleAnimationPlayer::make_effect(std::string_view effect_nid, bool enemy,
                                                                          std::optional<std::string_view> pose) {
  if (!owner) return nullptr;
  BattleAnimation* family = parent();
  BattleAnimation* child_parent = enemy ? family->partner() : family;
  if (!child_parent) return nullptr;
  auto child = registry_.make_child_effect(effect_nid, *this);
  if (!child) return nullptr;
  child->pair(*owner, partner_anim, enemy ? !right : right, at_range, 0, std::nullopt, child_parent);
  // A requested pose comes first, then the pose this player is in, then Attack; failing these the
  // child keeps the stand set by pair(). The requested pose is not checked here: if the child
  // lacks it, the first update ends it.
  if (pose) {
    child->start_anim(*pose);
  } else if (child->has_pose(current_pose)) {
    child->start_anim(current_pose);
  } else if (child->has_pose("Attack")) {
    child->start_anim("Attack");
  }
  return child;
}

std::unique_ptr<BattleAnimation> BattleAnimationPlayer::get_effect(std::string_view effect_nid, bool enemy,
                                                                   std::optional<std::string_view> pose) {
  return make_effect(effect_nid, enemy, pose);
}

void BattleAnimationPlayer::add_effect(std::unique_ptr<BattleAnimation> effect, std::optional<std::string_view> pose) {
  if (!effect) return;
  // A pose the effect lacks is ignored, leaving it in the pose it came with.
  if (pose && effect->has_pose(*pose)) effect->change_pose(*pose);
  child_effects.push_back(std::move(effect));
}

void BattleAnimationPlayer::add_under_effect(std::unique_ptr<BattleAnimation> effect) {
  if (effect) under_child_effects.push_back(std::move(effect));
}

void BattleAnimationPlayer::remove_effects(const std::vector<const BattleAnimation*>& effects) {
  const auto listed = [&](const std::unique_ptr<BattleAnimation>& child) {
    // Addresses are compared without being followed. A listed child is destroyed, so the caller's
    // pointer to it is dead afterwards.
    return std::find(effects.begin(), effects.end(), child.get()) != effects.end();
  };
  std::erase_if(child_effects, listed);
  std::erase_if(under_child_effects, listed);
}

void BattleAnimationPlayer::clear_all_effects() {
  for (auto& child : child_effects) child->clear_all_effects();
  for (auto& child : under_child_effects) child->clear_all_effects();
  child_effects.clear();
  under_child_effects.clear();
}

// clear() leaves these two pointers in place, so they must be dropped here when the unit is no
// longer to be held.
void BattleAnimationPlayer::reset_unit() {
  unit = nullptr;
  item = nullptr;
}

void BattleAnimationPlayer::read_script() {
  const Pose* pose = find_pose(current_pose);
  if (!pose) return;
  const auto length = static_cast<int>(pose->timeline.size());
  // A loop whose body never ends the reading would hold the frame forever:
  // the reading stops after twice the timeline's length of commands.
  const int limit = 2 * length;
  int count = 0;
  processing = true;
  while (script_idx < length && processing) {
    if (count++ >= limit) {
      // Reported once per player, as the same pose could reach the limit again on the next update.
      if (!loop_limit_logged_)
        QV_WARNING("Battle animation {} pose {} runs {} commands in one frame without showing one; stopped",
                   anim_prefab.nid, current_pose, limit);
      loop_limit_logged_ = true;
      processing = false;
      break;
    }
    run_command(pose->timeline[static_cast<std::size_t>(script_idx)]);
    // Runs after the handler, so a handler that moves script_idx must aim one before the command
    // it wants next.
    ++script_idx;
  }
}

void BattleAnimationPlayer::update() {
  switch (state) {
    // This player's pose runs first, so an effect it attaches to itself gets its first update in
    // the same call.
    case BattleAnimState::run: run_pose(); break;
    case BattleAnimState::dying: run_death_fade(); break;
    case BattleAnimState::leaving: run_leaving(); break;
    case BattleAnimState::inert:
    case BattleAnimState::wait: break;
  }
  for (auto& child : child_effects) child->update();
  for (auto& child : under_child_effects) child->update();
  const auto inert = [](const std::unique_ptr<BattleAnimation>& child) {
    return child->get_state() == BattleAnimState::inert;
  };
  // Inert children are removed after both loops, because erasing inside one would upset the
  // iteration.
  std::erase_if(child_effects, inert);
  std::erase_if(under_child_effects, inert);
}

// Reads the script when the current frame is used up, then deals with a timeline that has run out:
// idle poses start over, a transform or refresh stays on its last command, and other poses end. A
// pose the record lacks ends at once.
void BattleAnimationPlayer::run_pose() {
  if (frame_count >= num_frames) read_script();
  if (const Pose* pose = find_pose(current_pose)) {
    const auto length = static_cast<int>(pose->timeline.size());
    if (script_idx >= length) {
      const bool idle =
          std::find(std::begin(idle_poses), std::end(idle_poses), current_pose) != std::end(idle_poses);
      if (idle)
        script_idx = 0;
      else if (transform_ || refresh_)
        script_idx = length - 1;
      else
        end_current_pose();
    }
  } else {
    end_current_pose();
  }
  ++frame_count;
  // Counts the entrance towards zero, where apply_entrance leaves the picture at full size and
  // place.
  if (entrance_counter > 0) --entrance_counter;
}

void BattleAnimationPlayer::run_death_fade() {
  if (!death_opacity.empty()) {
    const int value = death_opacity.back();
    death_opacity.pop_back();
    // The white flash of 100 draws outlasts the 52 values that follow the marker at one draw an
    // update, so the picture stays white through the final fade.
    if (value == kDeathMarker) {
      opacity = 255;
      flash(100, {{248, 248, 248}});
      registry_.services().sound().play_sfx("CombatDeath");
    } else {
      opacity = value;
    }
  }
  // Tested after the value is taken, so the update that uses the last value, opacity 0, also ends
  // the player.
  if (death_opacity.empty()) state = BattleAnimState::inert;
}

void BattleAnimationPlayer::run_leaving() {
  // With five entrance frames and the counter at 0, five updates raise it to 5 and the sixth ends
  // the player. With none, the first update ends it.
  if (++entrance_counter > entrance_frames) {
    entrance_counter = entrance_frames;
    state = BattleAnimState::inert;
  }
}

// --- drawing ---

std::optional<BattleAnimationPlayer::Placed> BattleAnimationPlayer::place(const Frame* frame, Point shake,
                                                                          int range_offset, int pan_offset,
                                                                          int y_offset) {
  // An empty layer, or one whose picture is not in the directory, gives nothing, and the callers
  // skip their blit.
  if (!frame) return std::nullopt;
  const auto found = image_directory->find(frame->nid);
  if (found == image_directory->end()) return std::nullopt;
  Surface image = found->second;
  if (!right) {
    // Flipped pictures are kept by frame name, so a left-side player flips a frame once. They are
    // held per player because the image directory may be shared.
    auto mirrored = mirrored_.find(frame->nid);
    if (mirrored == mirrored_.end()) mirrored = mirrored_.emplace(frame->nid, engine::flip_horiz(image)).first;
    image = mirrored->second;
  }
  Point base = frame->offset;
  // One sideways offset is used up, from the back of the list, for a picture placed, not for an
  // update.
  if (!lr_offset.empty()) {
    base.x += lr_offset.back();
    lr_offset.pop_back();
    base.y += y_offset;
  }
  base.x += effect_offset.x;
  base.y += effect_offset.y + y_offset;
  base.x += personal_offset.x;
  base.y += personal_offset.y + y_offset;
  int left_shift = 0;
  if (!static_) {
    left_shift += shake.x + range_offset;
    if (at_range) {
      // The range offset added above cancels out here, leaving a fixed shift of 24 to the right
      // for the right side and 24 to the left for the other.
      if (ignore_pan)
        left_shift -= right ? range_offset - 24 : range_offset + 24;
      else
        left_shift += pan_offset;
    }
  }
  Point pos;
  // The left side is measured from the screen's far edge, to match the mirrored picture. A base of
  // 20 and a width of 100 put it at WINWIDTH - 120 before shifts.
  pos.x = right ? base.x + shake.x + left_shift : WINWIDTH - base.x - image.get_width() + left_shift;
  pos.y = base.y + shake.y;
  return Placed{std::move(image), pos};
}

void BattleAnimationPlayer::apply_entrance(Placed& placed) const {
  if (entrance_counter <= 0 || entrance_frames <= 0) return;
  // The share runs from 0 to 1 as the counter falls. With 10 entrance frames and the counter at 4
  // it is 0.6: a picture 50 wide is drawn 30 wide, and one travelling from x 40 to x 140 stands at
  // 100.
  const double p = static_cast<double>(entrance_frames - entrance_counter) / entrance_frames;
  const int width = static_cast<int>(p * placed.image.get_width());
  const int height = static_cast<int>(p * placed.image.get_height());
  placed.image = engine::transform_scale(placed.image, {width, height});
  // A side with no map position grows out of the screen's centre.
  const Point from = init_position.value_or(kScreenCentre);
  placed.pos = {static_cast<int>(from.x + p * (placed.pos.x - from.x)),
                static_cast<int>(from.y + p * (placed.pos.y - from.y))};
}

void BattleAnimationPlayer::draw_children(std::vector<std::unique_ptr<BattleAnimation>>& children, Surface& surface,
                                          int range_offset, int pan_offset) {
  // The empty shake keeps effects steady while their holder shakes.
  for (auto& child : children) child->draw(surface, {}, range_offset, pan_offset);
}

// draw() paints neither under_frame nor over_frame, so this pass has to come before it and
// draw_over after it for the layers to stack. Effects from the lower list go beneath this player's
// own under frame, the others on top.
void BattleAnimationPlayer::draw_under(Surface& surface, Point shake, int range_offset, int pan_offset) {
  if (state == BattleAnimState::inert) return;
  for (auto& child : under_child_effects) child->draw_under(surface, shake, range_offset, pan_offset);
  if (auto placed = place(under_frame, shake, range_offset, pan_offset, 0))
    engine::blit(surface, placed->image, placed->pos, std::nullopt, blend);
  for (auto& child : child_effects) child->draw_under(surface, shake, range_offset, pan_offset);
}

void BattleAnimationPlayer::draw_over(Surface& surface, Point shake, int range_offset, int pan_offset) {
  if (state == BattleAnimState::inert || !over_frame) return;
  if (auto placed = place(over_frame, shake, range_offset, pan_offset, 0))
    engine::blit(surface, placed->image, placed->pos, std::nullopt, blend);
}

void BattleAnimationPlayer::draw(Surface& surface, Point shake, int range_offset, int pan_offset, int y_offset) {
  if (state == BattleAnimState::inert) return;
  // Without a blend mode the background is added straight to the screen, beneath the effects and
  // the frame. With one, it is joined with the frame further down instead.
  if (background && blend == engine::BLEND_NONE) engine::blit(surface, background, {0, 0}, std::nullopt,
                                                               engine::BLEND_RGB_ADD);
  draw_children(under_child_effects, surface, range_offset, pan_offset);
  if (auto placed = place(current_frame, shake, range_offset, pan_offset, y_offset)) {
    // Scaling comes before the tints, so they work on the picture at its entrance size.
    apply_entrance(*placed);
    Surface& image = placed->image;
    if (!flash_color.empty()) {
      // The counter falls, so colours are taken backwards. With nine colours and a counter of 16
      // the indexes run 7, 6, down to 0, then 8 to 1.
      const Tint colour = flash_color[static_cast<std::size_t>(flash_counter) % flash_color.size()];
      // A colour-keyed frame is lifted to per-pixel alpha first: the tint
      // would otherwise lift the key colour too, and the frame's whole
      // background would show as a block of the flash colour.
      image = image_mods::change_color(image.get_colorkey() ? image.convert_alpha() : image, colour);
      flash_image = image;
      // Falls only on draws that place a main frame, so a flash pauses while the layer is empty.
      if (--flash_counter <= 0) {
        flash_color.clear();
        flash_counter = 0;
        flash_image = Surface();
      }
    }
    if (screen_dodge_color) {
      // Built on the first draw and shown until the counter ends, so later frame changes or
      // flashes do not alter the picture, though its position still follows the current frame.
      if (!screen_dodge_image) screen_dodge_image = image_mods::screen_dodge(image, *screen_dodge_color);
      image = screen_dodge_image;
      if (--screen_dodge_counter <= 0) {
        screen_dodge_color.reset();
        screen_dodge_counter = 0;
        screen_dodge_image = Surface();
      }
    }
    // Holds the picture before opacity is applied. The gray step compares against it, and the
    // partial blend draws it.
    const Surface kept = image;
    if (opacity != 255) {
      // Both helpers are given transparency rather than opacity, on different scales. An opacity
      // of 51 becomes 204 for the blended form and 0.8 for the plain one.
      image = blend != engine::BLEND_NONE ? image_mods::make_translucent_blend(image, 255 - opacity)
                                          : image_mods::make_translucent(image, 1.0 - opacity / 255.0);
    }
    if (y_offset != 0) {
      // Graying changes pixels in place, and the picture may be the shared one from the image
      // directory. A copy is made unless the opacity step already produced a new surface.
      if (image.same_as(kept)) image = engine::copy_surface(image);
      image_mods::make_anim_gray(image);
    }
    if (background && blend != engine::BLEND_NONE) {
      // The frame is painted on a copy of the background and the whole is blended onto the screen
      // at once. The copy leaves the background without the frame for the next draw.
      Surface picture = engine::copy_surface(background);
      engine::blit(picture, image, placed->pos);
      engine::blit(surface, picture, {0, 0}, std::nullopt, blend);
    } else {
      engine::blit(surface, image, placed->pos, std::nullopt, blend);
    }
    // Lays the ordinary picture over the blended one; a partial_blend of 51 makes it 0.2
    // transparent.
    if (blend != engine::BLEND_NONE && partial_blend > 0)
      engine::blit(surface, image_mods::make_translucent(kept, partial_blend / 255.0), placed->pos);
  }
  draw_children(child_effects, surface, range_offset, pan_offset);
  // Comes after the frame and the effects, so it brightens them as well as the scene behind.
  if (foreground) {
    engine::blit(surface, foreground, {0, 0}, std::nullopt, engine::BLEND_RGB_ADD);
    if (--foreground_counter <= 0) foreground = Surface();
  }
  // Counted outside the frame block, so the background runs out even while no main frame is shown.
  if (background && --background_counter <= 0) background = Surface();
}

}  // namespace qv
