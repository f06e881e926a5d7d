/*
 * Keeps three layers of state for one entity's token and combines them when drawing. The sprite
 * state decides the pixel offset and the facing, the named transition runs on a countdown and
 * decides the fading, and lists of timed flickers and shakes run on the clock. update advances the
 * first two, the slide before the countdown; draw drops expired effects, then applies shake, fade
 * and tint to a fresh frame. The slides need `offset` set before their transition starts, because
 * its signs give the direction. The map sprite is looked up at construction, with a fallback
 * chosen at the first draw.
 */
#include "engine/overworld/drawing/overworld_unit_sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/database/database.h"
#include "data/database/klass.h"
#include "data/database/unit_prefab.h"
#include "data/resources/map_animation_prefab.h"
#include "data/resources/map_sprite_prefab.h"
#include "data/resources/resources.h"
#include "engine/game/services.h"
#include "engine/graphics/sprites/animation.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/map/map_sprite.h"
#include "engine/map/unit_sprite_context.h"
#include "engine/objects/overworld/overworld_entity_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "engine/sound/sound_controller.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// The run-time unit's tags win over the database prefab's; a unit found in neither place has no
// tags. The constructor takes them once, so later tag changes do not reach the footsteps.
std::vector<std::string> shown_unit_tags(const OverworldEntityObject& entity, const Database& database) {
  if (const auto& unit = entity.shown_unit_object()) return unit->tags();
  if (const UnitPrefab* prefab = database.units.get(entity.shown_unit_nid())) return prefab->tags;
  return {};
}

// Reduces an offset to its sign: -7 gives -1, 0 stays 0 and 12 gives 1.
int clamp_unit(int v) { return std::clamp(v, -1, 1); }

// One step of 2 pixels toward 0 (or away from it).
int toward_zero(int v) { return v > 0 ? std::max(0, v - 2) : std::min(0, v + 2); }
// Zero stays zero, so a slide moves only along an axis that already has an offset.
int away_from_zero(int v) { return v > 0 ? v + 2 : (v < 0 ? v - 2 : 0); }

// Division rounding toward minus infinity.
int floor_div(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The transition a finished one passes on to; none for those that stay or
// end with their slide.
std::optional<std::string_view> follow_up(std::string_view state) {
  // The slides (fake_in, fake_out, rescue) are left out because slide_in and slide_out set
  // "normal" themselves.
  if (state == "fade_in" || state == "fade_out" || state == "warp_in" || state == "warp_out") return "normal";
  if (state == "fade_move") return "fade_in";
  if (state == "warp_move") return "warp_in";
  return std::nullopt;
}

}  // namespace

bool OverworldUnitSprite::Tags::has_tag(std::string_view tag) const {
  return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

OverworldUnitSprite::OverworldUnitSprite(OverworldEntityObject& entity, const Services& services,
                                         SoundController* sound)
    : parent(entity),
      team(entity.team),
      services_(services),
      sound_(sound),
      tags_(shown_unit_tags(entity, services.database())),
      footsteps_(tags_, sound) {
  load_sprites();
}

// Defined here, where MapSprite and MapAnimation are complete types, as the unique_ptr members
// need for deletion.
OverworldUnitSprite::~OverworldUnitSprite() = default;

SoundController& OverworldUnitSprite::sound() const { return sound_ ? *sound_ : services_.sound(); }

// Each missing link (unit, class, sprite nid, resource) leaves map_sprite_ null rather than
// failing; create_image then supplies the fallback.
void OverworldUnitSprite::load_sprites() {
  std::optional<std::string> klass_nid;
  std::optional<std::string> variant;
  if (const auto& unit = parent.shown_unit_object()) {
    klass_nid = unit->klass;
    variant = unit_sprite_context().change_variant(*unit);
  } else if (const UnitPrefab* prefab = services_.database().units.get(parent.shown_unit_nid())) {
    klass_nid = prefab->klass;  // a database unit takes no variant here
  }
  const Klass* klass = klass_nid ? services_.database().classes.get(*klass_nid) : nullptr;
  if (!klass || !klass->map_sprite_nid) return;
  Resources& resources = services_.resources();
  MapSpritePrefab* resource = nullptr;
  // The variant is a suffix on the sprite nid: "Knight" with variant "Red" looks up "KnightRed"
  // first, then plain "Knight" if there is no such sprite.
  if (variant && !variant->empty()) resource = resources.map_sprites.get(*klass->map_sprite_nid + *variant);
  if (!resource) resource = resources.map_sprites.get(*klass->map_sprite_nid);
  if (resource) map_sprite_ = std::make_unique<MapSprite>(*resource, team);
}

Surface OverworldUnitSprite::create_image(std::string_view image_state_name) {
  if (!map_sprite_) {
    Resources& resources = services_.resources();
    if (resources.map_sprites.size() == 0) {
      if (!catalog_empty_logged_) QV_ERROR("Overworld entity \"{}\": no map sprite to draw", parent.nid);
      catalog_empty_logged_ = true;
      return Surface();
    }
    // The fallback is stored, so it is built once and has_map_sprite() is true from then on.
    map_sprite_ = std::make_unique<MapSprite>(resources.map_sprites[0], team);
  }
  return map_sprite_->create_image(image_state_name);
}

void OverworldUnitSprite::add_animation(const NID& animation_nid) {
  const MapAnimationPrefab* prefab = services_.resources().animations.get(animation_nid);
  if (!prefab) return;
  AnimationOptions options;
  options.loop = true;
  // Created at (0, 0) because draw passes the entity's current tile position on every call.
  animations_[animation_nid] = std::make_unique<MapAnimation>(*prefab, Vec2(0, 0), options);
}

void OverworldUnitSprite::remove_animation(const NID& animation_nid) { animations_.erase(animation_nid); }

void OverworldUnitSprite::begin_flicker(std::int64_t total_time, Color3 color, std::string_view direction) {
  flicker_.push_back({engine::get_time(), total_time, color, direction != "sub", false});
}

void OverworldUnitSprite::start_flicker(std::int64_t start_time, std::int64_t total_time, Color3 color,
                                        std::string_view direction, bool fade_out) {
  // start_time is a delay from now, not a clock time: a delay of 100 with a total of 200 tints
  // from now + 100 through now + 300. Any direction other than "sub" adds.
  flicker_.push_back({engine::get_time() + start_time, total_time, color, direction != "sub", fade_out});
}

void OverworldUnitSprite::start_vibrate(std::int64_t start_time, std::int64_t total_time) {
  vibrate_.push_back({engine::get_time() + start_time, total_time});
}

void OverworldUnitSprite::set_transition(std::string_view new_state) {
  // The place the entity shows now, before this transition changes it.
  const std::optional<Vec2> current = parent.display_position();
  // Every call restarts the full countdown, even for "normal". An unknown name changes only the
  // name and the countdown.
  transition_state = std::string(new_state);
  transition_counter = transition_time;
  if (new_state == "normal") {
    offset = {0, 0};
    fake_position_.reset();
  } else if (new_state == "fade_in") {
    fake_position_.reset();
  } else if (new_state == "fade_out" || new_state == "fade_move") {
    fake_position_ = current;
  } else if (new_state == "warp_in") {
    sound().play_sfx("WarpEnd");
  } else if (new_state == "warp_out" || new_state == "warp_move") {
    sound().play_sfx("Warp");
    fake_position_ = current;
  } else if (new_state == "fake_in") {
    fake_position_.reset();
    change_state(OverworldSpriteState::fake_transition_in);
  } else if (new_state == "fake_out" || new_state == "rescue") {
    fake_position_ = current;
    change_state(OverworldSpriteState::fake_transition_out);
  }
}

void OverworldUnitSprite::change_state(OverworldSpriteState new_state) {
  state = new_state;
  if (new_state == OverworldSpriteState::fake_transition_in) {
    // A token sliding in travels against its offset: at (-16, 0) it moves right, so net_position
    // is (1, 0) and it faces "right". Sliding out travels along the offset, so the signs are kept.
    net_position = Vec2(-clamp_unit(offset.x), -clamp_unit(offset.y));
    update_sprite_direction(*net_position);
  } else if (new_state == OverworldSpriteState::fake_transition_out) {
    net_position = Vec2(clamp_unit(offset.x), clamp_unit(offset.y));
    update_sprite_direction(*net_position);
  }
}

void OverworldUnitSprite::update_sprite_direction(Vec2 direction) {
  const double dx = direction.x, dy = direction.y;
  // Ties go to the horizontal axis, so (1, 1) faces "right"; a zero vector lands here too and
  // faces "down".
  if (std::abs(dx) >= std::abs(dy)) {
    image_state = dx > 0 ? "right" : (dx < 0 ? "left" : "down");
  } else {
    image_state = dy < 0 ? "up" : "down";
  }
}

void OverworldUnitSprite::update() {
  update_state();
  update_transition();
}

void OverworldUnitSprite::update_state() {
  switch (state) {
    // Standing overwrites offset and picture on each update, so a facing set from outside lasts
    // only in the other states. While moving, both are left to the caller.
    case OverworldSpriteState::normal:
      offset = {0, 0};
      image_state = hovered ? "active" : "passive";
      break;
    case OverworldSpriteState::moving: break;
    case OverworldSpriteState::fake_transition_in: slide_in(); break;
    case OverworldSpriteState::fake_transition_out: slide_out(); break;
  }
}

void OverworldUnitSprite::slide_in() {
  offset = {toward_zero(offset.x), toward_zero(offset.y)};
  if (offset.x != 0 || offset.y != 0) return;
  // "normal" clears the offset and the fake position; the state must change as well, or the next
  // update would slide again.
  set_transition("normal");
  change_state(OverworldSpriteState::normal);
}

void OverworldUnitSprite::slide_out() {
  offset = {away_from_zero(offset.x), away_from_zero(offset.y)};
  // The slide ends past 16 pixels, not at 16: from an offset of 2 it takes eight updates to reach
  // 18.
  if (std::abs(offset.x) <= 16 && std::abs(offset.y) <= 16) return;
  set_transition("normal");
  change_state(OverworldSpriteState::normal);
}

void OverworldUnitSprite::update_transition() {
  transition_counter -= engine::get_delta();
  if (transition_counter >= 0) return;
  transition_counter = 0;
  // Cleared before the follow-up starts because "warp_in" does not clear it itself; otherwise a
  // warp_move would reappear at the place it left.
  fake_position_.reset();
  if (const auto next = follow_up(transition_state)) set_transition(*next);
}

Point OverworldUnitSprite::get_topleft(engine::Rect cull_rect) const {
  const std::optional<Vec2> position = parent.display_position();
  if (!position) return {};
  // Only the fractional position is floored; offset and cull are whole pixels already. With x =
  // 3.5, no offset and a cull of 16 the result is 56 - 16 = 40.
  return {static_cast<int>(std::floor(position->x * 16)) + offset.x - cull_rect.x,
          static_cast<int>(std::floor(position->y * 16)) + offset.y - cull_rect.y};
}

void OverworldUnitSprite::draw(Surface& surf, engine::Rect cull_rect) {
  const std::optional<Vec2> position = parent.display_position();
  if (!position) return;
  Surface image = create_image(image_state);
  auto [left, top] = get_topleft(cull_rect);
  const std::int64_t now = engine::get_time();

  // Counts draws, not time, so a shake flips sides on each draw. Overlapping shakes add up: two
  // running at once move the picture 2 pixels.
  ++vibrate_counter;
  std::erase_if(vibrate_, [&](const Vibrate& v) { return now >= v.start && now > v.start + v.duration; });
  for (const Vibrate& v : vibrate_)
    if (now >= v.start) left += vibrate_counter % 2 ? 1 : -1;

  if (image) {
    // Runs from 0 to 1 over the transition; the cast avoids integer division. At a counter of 150
    // it is 300 / 450, about 0.67, and a fade-in passes the remaining 0.33.
    const double progress =
        std::clamp(static_cast<double>(transition_time - transition_counter) / transition_time, 0.0, 1.0);
    const std::string_view t = transition_state;
    if (t == "fade_out" || t == "warp_out" || t == "fade_move" || t == "warp_move")
      image = image_mods::make_translucent(image, progress);
    else if (t == "fade_in" || t == "warp_in")
      image = image_mods::make_translucent(image, 1.0 - progress);

    // Expired flickers go first, which keeps left_ms below from turning negative. Those still
    // waiting to start are kept but skipped.
    std::erase_if(flicker_, [&](const Flicker& f) { return now >= f.start && now > f.start + f.duration; });
    for (const Flicker& f : flicker_) {
      if (now < f.start) continue;
      Color3 color = f.color;
      if (f.fade_out && f.duration > 0) {
        const std::int64_t left_ms = f.duration - (now - f.start);
        // Fades linearly to zero: 200 with 300 of 400 ms left gives 150. The product is 64-bit, so
        // it cannot overflow the byte before the division.
        const auto scale = [&](std::uint8_t c) { return static_cast<std::uint8_t>(c * left_ms / f.duration); };
        color = {scale(color.r), scale(color.g), scale(color.b)};
      }
      image = f.add ? image_mods::add_tint(image, color) : image_mods::sub_tint(image, color);
    }
    // Centres a wide frame on the 16-pixel tile: a width of 64 shifts it left by 24. Frames
    // narrower than 16 are not shifted.
    engine::blit(surf, image, {left - std::max(0, floor_div(image.get_width() - 16, 2)), top - 24});
  }

  // In tiles, without the slide offset or the shake, so attached animations stay at the entity's
  // position. They are drawn even when there is no picture, and they advance once per draw.
  const Vec2 tile_offset(position->x - cull_rect.x / 16.0, position->y - cull_rect.y / 16.0);
  for (auto& [nid, animation] : animations_) {
    animation->update();
    animation->draw(surf, tile_offset);
  }
}

void attach_unit_sprite(OverworldEntityObject& entity, const Services& services) {
  // The sprite keeps references to both the entity and the services, so the services must outlive
  // the avatar.
  if (!entity.avatar()) entity.set_avatar(std::make_unique<OverworldUnitSprite>(entity, services));
}

}  // namespace qv
