/*
 * Keeps what a unit on the map looks like from frame to frame: its facing, pixel offset,
 * transition and attached effects. Two linked machines drive it: change_state picks the image set
 * and facing, while set_transition looks a name up in a table and starts its sound, effect and
 * timer; either may start the other. The per-frame update moves the state on first, then the
 * timer, then the effects. Positions are in tiles and become pixels, 16 to a tile, when asked for.
 */
#include "engine/map/map_unit_sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "data/database/database.h"
#include "data/resources/resources.h"
#include "engine/graphics/sprites/animation_counters.h"
#include "engine/map/map_sprite_registry.h"
#include "engine/map/named_particle_systems.h"
#include "engine/map/unit_sprite_context.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/frame_time.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// Says where the sprite is held while a transition runs: Clear lets it follow the unit, UnitTile
// pins it to the tile the unit stands on when the transition starts.
enum class FakePos { Clear, UnitTile };
enum class Effect { None, ZeroOffset, FakeIn, FakeOut, WarpIn, WarpOut, SwooshIn, SwooshOut };

struct TransitionRow {
  std::string_view name;
  FakePos fake;
  std::string_view sound;
  Effect effect;
  // Where the timer leads; empty when the transition stays.
  std::string_view next;
};

// Rows chain through next: "warp_move" plays the way out, then leads to "warp_in", which leads to
// "normal". An empty next leaves the name in place when the timer ends.
constexpr TransitionRow kTransitions[] = {
    {"normal", FakePos::Clear, "", Effect::ZeroOffset, ""},
    {"fake_in", FakePos::Clear, "", Effect::FakeIn, ""},
    {"fake_out", FakePos::UnitTile, "", Effect::FakeOut, ""},
    {"rescue", FakePos::UnitTile, "", Effect::FakeOut, ""},
    {"fade_in", FakePos::Clear, "", Effect::None, "normal"},
    {"fade_out", FakePos::UnitTile, "", Effect::None, "normal"},
    {"fade_move", FakePos::UnitTile, "", Effect::None, "fade_in"},
    {"warp_in", FakePos::Clear, "WarpEnd", Effect::WarpIn, "normal"},
    {"warp_out", FakePos::UnitTile, "Warp", Effect::WarpOut, "normal"},
    {"warp_move", FakePos::UnitTile, "Warp", Effect::WarpOut, "warp_in"},
    {"swoosh_in", FakePos::Clear, "Sword Whoosh", Effect::SwooshIn, "normal"},
    {"swoosh_out", FakePos::UnitTile, "Sword Whoosh", Effect::SwooshOut, "normal"},
    {"swoosh_move", FakePos::UnitTile, "Sword Whoosh", Effect::SwooshOut, "swoosh_in"},
};

const TransitionRow* find_transition(std::string_view name) {
  for (const TransitionRow& row : kTransitions)
    if (row.name == name) return &row;
  return nullptr;
}

int sign(int v) { return std::clamp(v, -1, 1); }

// One step of `v` by 2 toward 0 (or away from it).
int step_toward_zero(int v) { return v > 0 ? std::max(v - 2, 0) : std::min(v + 2, 0); }
// Zero steps to -2, so callers must skip an axis that is already at 0.
int step_away_from_zero(int v) { return v > 0 ? v + 2 : v - 2; }

}  // namespace

MapUnitSprite::MapUnitSprite(UnitObject& owner)
    : unit(owner), map_sprite(load_map_sprite(owner, owner.team)), health_bar(make_health_bar(owner)) {}

MapUnitSprite::~MapUnitSprite() = default;

std::optional<Point> MapUnitSprite::unit_tile() const { return unit.position; }

// A held position wins over free roaming, which wins over the unit's tile, so a unit taken off the
// map can still be placed while its transition runs.
std::optional<Vec2> MapUnitSprite::position() const {
  if (fake_position) return Vec2(fake_position->x, fake_position->y);
  if (roam_position_) return roam_position_;
  if (unit.position) return Vec2(unit.position->x, unit.position->y);
  return std::nullopt;
}

std::optional<Point> MapUnitSprite::get_topleft(Point cull) const {
  const std::optional<Vec2> pos = position();
  if (!pos) return std::nullopt;
  // Tiles are floored to whole pixels before the offset is added: x 2.5 with offset -3 and cull 16
  // gives 40 - 3 - 16 = 21.
  return Point{static_cast<int>(std::floor(pos->x * 16)) + offset_.x - cull.x,
               static_cast<int>(std::floor(pos->y * 16)) + offset_.y - cull.y};
}

std::optional<Point> MapUnitSprite::get_round_fake_pos() const {
  std::optional<Vec2> pos;
  if (fake_position) pos = Vec2(fake_position->x, fake_position->y);
  else if (roam_position_) pos = roam_position_;
  if (!pos) return std::nullopt;
  return Point{static_cast<int>(std::nearbyint(pos->x)), static_cast<int>(std::nearbyint(pos->y))};
}

void MapUnitSprite::set_roam_position(std::optional<std::pair<double, double>> pos) {
  roam_position_ = pos ? std::optional<Vec2>(Vec2(pos->first, pos->second)) : std::nullopt;
}

std::optional<std::pair<double, double>> MapUnitSprite::get_roam_position() const {
  if (!roam_position_) return std::nullopt;
  return std::pair{roam_position_->x, roam_position_->y};
}

// Besides the offset this drops the roaming position and restarts the shared attack counter, so a
// lunge begins from its start.
void MapUnitSprite::reset() {
  offset_ = {};
  animation_counters().attack_movement_counter().reset();
  roam_position_.reset();
}

// Must run again after the registry drops this sprite or the unit's team or class changes, because
// map_sprite is a plain pointer looked up once. It is null when the class has no sprite.
void MapUnitSprite::load_sprites() {
  map_sprite = load_map_sprite(unit, unit.team);
  fallback_sprite_.reset();
}

// --- Facing and sprite states ---

void MapUnitSprite::handle_net_position(Point pos) {
  net_position = pos;
  // Equal distances count as sideways: (2, -2) faces right. (0, 0) also lands in this branch and
  // faces down.
  if (std::abs(pos.x) >= std::abs(pos.y)) {
    image_state_ = pos.x > 0 ? "right" : pos.x < 0 ? "left" : "down";
  } else {
    image_state_ = pos.y < 0 ? "up" : "down";
  }
}

void MapUnitSprite::face_toward(std::optional<Point> target) {
  const std::optional<Point> own = unit_tile();
  if (!target || !own) return;
  handle_net_position({target->x - own->x, target->y - own->y});
}

// Sets the state and the image that goes with it at once; gradual movement is left to
// update_state. A direction that isn't cardinal leaves the facing alone. This and set_transition
// call each other without looping: "normal" leads to a transition that just zeroes the offset, and
// the fake transitions lead to states that just set a facing.
void MapUnitSprite::change_state(std::string_view new_state, std::string_view dir) {
  state_ = new_state;
  const UnitSpriteContext& context = unit_sprite_context();
  const bool cardinal_dir = std::find(cardinal.begin(), cardinal.end(), dir) != cardinal.end();
  if (state_ == "normal") {
    set_transition("normal");
  } else if (state_ == "selected") {
    image_state_ = "down";
  } else if (state_ == "moving") {
    if (cardinal_dir) image_state_ = dir;
  } else if (state_ == "stand_dir") {
    if (cardinal_dir) image_state_ = std::string(dir) + "_stand";
  } else if (state_ == "active" || state_ == "combat_active") {
    image_state_ = "active";
  } else if (state_ == "start_cast" || state_ == "end_cast") {
    if (MapSprite* sprite = drawable_sprite())
      if (SingleMapSprite* set = sprite->frame_set(state_)) set->restart();
    image_state_ = state_;
  } else if (state_ == "combat_attacker" || state_ == "combat_anim") {
    face_toward(context.cursor_position());
    reset();
  } else if (state_ == "combat_defender") {
    const UnitObject* attacker = context.combat_attacker();
    face_toward(attacker ? attacker->position : std::nullopt);
  } else if (state_ == "combat_counter") {
    const UnitObject* defender = context.combat_defender();
    if (defender && defender->position)
      face_toward(defender->position);
    else
      handle_net_position({0, 0});
  } else if (state_ == "fake_transition_in") {
    // The offset points from the tile to the sprite, so coming in faces the other way: at offset
    // (-16, 0) the unit faces right.
    handle_net_position({-sign(offset_.x), -sign(offset_.y)});
  } else if (state_ == "fake_transition_out") {
    handle_net_position({sign(offset_.x), sign(offset_.y)});
  }
}

void MapUnitSprite::update_image_state() {
  const UnitSpriteContext& context = unit_sprite_context();
  const bool player = unit.team == "player";
  // The order of the tests matters: a finished unit is grey even under the cursor, but a dying one
  // isn't greyed for being finished.
  if (unit.finished() && !unit.is_dying) {
    image_state_ = "gray";
  } else if (db().constants.is_on("initiative") && context.initiative_current_unit() != &unit &&
             !context.free_roam() && player) {
    image_state_ = "gray";
  } else if (context.cursor_shown() && unit.position && context.cursor_position() == unit.position && player) {
    image_state_ = "active";
  } else {
    image_state_ = "passive";
  }
}

void MapUnitSprite::update_state() {
  if (state_ == "normal") {
    update_image_state();
  } else if (state_ == "chosen") {
    const std::optional<Point> own = unit.position ? unit.position : fake_position;
    const std::optional<Point> cursor = unit_sprite_context().cursor_position();
    // With the cursor on the unit's own tile the last direction is kept, so the sprite doesn't
    // snap to the front; down is used when no direction has been set.
    if (own && cursor && *cursor != *own) net_position = Point{cursor->x - own->x, cursor->y - own->y};
    if (net_position)
      handle_net_position(*net_position);
    else
      image_state_ = "down";
  } else if (state_ == "combat_anim") {
    // The counter's value is applied along the sign of each axis: net (3, -1) and value 4 give
    // offset (4, -4), so distance to the target has no effect.
    const Point net = net_position.value_or(Point{});
    offset_.x = sign(net.x) * animation_counters().attack_movement_counter().value();
    offset_.y = sign(net.y) * animation_counters().attack_movement_counter().value();
  } else if (state_ == "fake_transition_in") {
    offset_ = {step_toward_zero(offset_.x), step_toward_zero(offset_.y)};
    if (offset_.x == 0 && offset_.y == 0) {
      set_transition("normal");
      change_state("normal");
    }
  } else if (state_ == "fake_transition_out") {
    if (offset_.x != 0) offset_.x = step_away_from_zero(offset_.x);
    if (offset_.y != 0) offset_.y = step_away_from_zero(offset_.y);
    // From offset (2, 0) the exit ends at 18, after eight updates, since 16 itself isn't past the
    // limit.
    if (std::abs(offset_.x) > 16 || std::abs(offset_.y) > 16) {
      set_transition("normal");
      change_state("normal");
    }
  }
}

// --- Transitions ---

void MapUnitSprite::set_transition(std::string_view new_state) {
  transition_state_ = new_state;
  // The timer is set to its full length before the table lookup, so a name that isn't in the table
  // is still stored and timed but gets no sound or effect.
  transition_counter = transition_time;
  // A walk's leftover offset and roaming position are cleared before the effects below, since the
  // fake ones read the offset to choose a facing.
  if (state_ == "moving") reset();
  const TransitionRow* row = find_transition(new_state);
  if (!row) return;
  // The tile is copied now so that the sprite stays there when the unit's position changes or is
  // cleared during the transition.
  fake_position = row->fake == FakePos::UnitTile ? unit_tile() : std::nullopt;
  if (!row->sound.empty()) unit_sprite_context().play_sfx(row->sound);
  switch (row->effect) {
    case Effect::None:
      break;
    case Effect::ZeroOffset:
      offset_ = {};
      break;
    case Effect::FakeIn:
      change_state("fake_transition_in");
      break;
    case Effect::FakeOut:
      change_state("fake_transition_out");
      break;
    case Effect::WarpIn:
      add_warp_anim("warp_in");
      add_warp_flowers(true);
      break;
    case Effect::WarpOut:
      add_warp_anim(transition_state_);
      begin_flicker(transition_time, {255, 255, 255});
      add_warp_flowers();
      break;
    case Effect::SwooshIn:
      add_swoosh_anim();
      break;
    case Effect::SwooshOut:
      add_swoosh_anim(true);
      break;
  }
}

void MapUnitSprite::update_transition() {
  transition_counter -= static_cast<int>(engine::get_delta());
  if (transition_counter >= 0) return;
  transition_counter = 0;
  fake_position.reset();
  const TransitionRow* row = find_transition(transition_state_);
  if (row && !row->next.empty()) set_transition(row->next);
}

// --- Effects ---

bool MapUnitSprite::attach(NID nid, std::unique_ptr<Animation> anim) {
  for (const AttachedAnimation& attached : attached_animations)
    if (attached.nid == nid) return false;
  attached_animations.push_back({std::move(nid), std::move(anim)});
  return true;
}

// Three outcomes: nothing when the resource is missing, false when the name is already attached,
// true when it was added.
std::optional<bool> MapUnitSprite::add_animation(std::string_view nid, bool loop, bool contingent, double speed_adj,
                                                 BlendMode tint) {
  const MapAnimationPrefab* prefab = resources().animations.get(nid);
  if (!prefab) return std::nullopt;
  AnimationOptions options;
  options.loop = loop;
  options.contingent = contingent;
  options.speed_adj = speed_adj;
  auto anim = std::make_unique<Animation>(*prefab, Vec2(-16, -16), options);
  anim->set_tint(tint);
  return attach(NID(nid), std::move(anim));
}

bool MapUnitSprite::remove_animation(std::string_view nid) {
  const auto it =
      std::find_if(attached_animations.begin(), attached_animations.end(), [nid](const AttachedAnimation& a) { return a.nid == nid; });
  if (it == attached_animations.end()) return false;
  attached_animations.erase(it);
  return true;
}

std::vector<UnitSpriteAnimation> MapUnitSprite::animations() const {
  std::vector<UnitSpriteAnimation> listed;
  listed.reserve(attached_animations.size());
  for (const AttachedAnimation& attached : attached_animations)
    listed.push_back({std::string(attached.nid), attached.anim->contingent, attached.anim->speed_adj, attached.anim->tint});
  return listed;
}

// Shows the warp as two layers from one resource, a translucent one and an additive one; the
// second gets "_blend" after its name because attach refuses repeated names.
void MapUnitSprite::add_warp_anim(std::string_view nid, bool reverse) {
  const MapAnimationPrefab* warp = resources().animations.get("Warp");
  if (!warp) return;
  AnimationOptions options;
  options.reverse = reverse;
  auto faded = std::make_unique<Animation>(*warp, Vec2(-7, -24), options);
  faded->replace_sheet(image_mods::make_translucent(faded->sprite, 0.33));
  auto blended = std::make_unique<Animation>(*warp, Vec2(-7, -24), options);
  blended->set_tint(BlendMode::BLEND_RGB_ADD);
  attach(NID(nid), std::move(faded));
  attach(NID(nid) + "_blend", std::move(blended));
}

void MapUnitSprite::add_swoosh_anim(bool reverse) {
  const MapAnimationPrefab* swoosh = resources().animations.get("Swoosh");
  if (!swoosh) return;
  AnimationOptions options;
  options.reverse = reverse;
  attach("swoosh", std::make_unique<Animation>(*swoosh, Vec2(-12, -40), options));
}

void MapUnitSprite::add_warp_flowers(bool reverse) {
  std::optional<Vec2> origin = roam_position_;
  if (!origin && fake_position) origin = Vec2(fake_position->x, fake_position->y);
  if (!origin && unit.position) origin = Vec2(unit.position->x, unit.position->y);
  if (!origin) {
    QV_WARNING("No position for sprite found during add warp flowers!");
    return;
  }
  // The centre of the tile: (3, 5) becomes (56, 88).
  particles.push_back(create_warp_flowers(Vec2(origin->x * 16 + 8, origin->y * 16 + 8), reverse));
}

void MapUnitSprite::begin_flicker(int total_time, std::array<int, 3> color, std::string_view direction) {
  start_flicker(0, total_time, color, direction, false);
}

void MapUnitSprite::start_flicker(int start_time, int total_time, std::array<int, 3> color,
                                  std::string_view direction, bool fade_out) {
  flicker.push_back({engine::get_time() + start_time, total_time, color, direction != "sub", fade_out});
}

void MapUnitSprite::start_vibrate(int start_time, int total_time) {
  vibrate.push_back({engine::get_time() + start_time, total_time});
}

void MapUnitSprite::add_damage_number(int amount, std::string_view colour) {
  // Widened first because the lowest int has no positive counterpart. An amount of -25 gives the
  // digits 2 and 5, with indexes 0 and 1 and length 2.
  const std::string digits = std::to_string(std::abs(static_cast<long long>(amount)));
  const std::string color(colour);
  const std::optional<Vec2> pos = position();
  const std::optional<Point> tile =
      pos ? std::optional<Point>(Point{static_cast<int>(pos->x), static_cast<int>(pos->y)}) : std::nullopt;
  const int length = static_cast<int>(digits.size());
  for (int i = 0; i < length; ++i)
    damage_numbers.push_back(
        std::make_unique<widgets::DamageNumber>(digits[static_cast<std::size_t>(i)] - '0', i, length, tile, color));
}

// --- Each frame ---

void MapUnitSprite::update() {
  // The state moves first, so a transition it starts loses this frame's delta at once in
  // update_transition.
  update_state();
  update_transition();
  if (health_bar) health_bar->update();
  // Animations are updated inside the test and removed as soon as update returns true; particles
  // and damage numbers are tested before their update, so one that ends this frame is removed on
  // the next.
  std::erase_if(attached_animations, [](AttachedAnimation& a) { return a.anim->update(); });
  std::erase_if(particles, [](const std::unique_ptr<SimpleParticleSystem>& p) { return p->remove_me_flag; });
  for (auto& system : particles) system->update();
  std::erase_if(damage_numbers, [](const std::unique_ptr<widgets::DamageNumber>& d) { return d->done(); });
  for (auto& number : damage_numbers) number->update();
}

void install_map_unit_sprites() {
  install_unit_sprite_factory([](UnitObject& unit) { return std::make_unique<MapUnitSprite>(unit); });
}

}  // namespace qv
