// Drawing of MapUnitSprite: the unit itself with its effects, the markers
// over it and its HP bar and icons.

#include <algorithm>
#include <array>
#include <cmath>

#include "data/database/database.h"
#include "data/resources/resources.h"
#include "engine/core/settings.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/map/map_unit_sprite.h"
#include "engine/map/unit_sprite_context.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_copy.h"
#include "engine/platform/surface_ops.h"
#include "utilities/logging.h"

namespace qv {

namespace {

bool one_of(std::string_view value, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), value) != names.end();
}

// The top states whose cursor unit is the current unit of the markers.
constexpr std::array<std::string_view, 10> kCursorUnitStates = {
    "move",         "menu",          "item",         "item_child",       "item_discard",
    "weapon_choice", "spell_choice", "targeting",    "combat_targeting", "item_targeting"};

constexpr std::array<int, 8> kMarkerBob = {0, 0, 0, 1, 2, 2, 2, 1};

}  // namespace

MapSprite* MapUnitSprite::drawable_sprite() {
  if (map_sprite) return map_sprite;
  if (!fallback_sprite_) {
    if (resources().map_sprites.empty()) {
      if (!warned_no_sprite_)
        QV_WARNING("Unit {} has no map sprite and the project has none to stand in; it is not drawn", unit.nid);
      warned_no_sprite_ = true;
      return nullptr;
    }
    fallback_sprite_ = std::make_unique<MapSprite>(resources().map_sprites[0], unit.team);
  }
  return fallback_sprite_.get();
}

// With no sprite to draw from, the result is a shared empty surface, so callers test empty() and
// need no null check. A unit swooshing in is shown facing down whatever state was asked for, and a
// dying unit always gets its stationary frame.
const Surface& MapUnitSprite::create_image(std::string_view state, bool stationary) {
  static const Surface none;
  MapSprite* sprite = drawable_sprite();
  if (!sprite) return none;
  if (transition_state_ == "swoosh_in") state = "down";
  return sprite->create_image(state, stationary || unit.is_dying);
}

// Returns either the untouched frame or effect_image_, so the result must be used before the next
// call overwrites that buffer. Besides the picture it changes left (vibration) and top (swoosh
// stretch), which is why the caller passes them by reference.
const Surface& MapUnitSprite::apply_effects(const Surface& frame, int& left, int& top, std::int64_t now) {
  const Surface* image = &frame;
  // Every effect works on a copy with per-pixel alpha, made once a frame
  // and only when one applies, into the same buffer frame after frame.
  auto editable = [&]() -> Surface& {
    if (image != &effect_image_) {
      engine::convert_alpha_into(frame, effect_image_);
      image = &effect_image_;
    }
    return effect_image_;
  };

  // Vibration.
  ++vibrate_counter;
  // Only finished vibrations go; one whose start lies ahead stays in the list and moves nothing
  // yet. Two running at once add up, shifting the unit by 2 pixels instead of 1.
  std::erase_if(vibrate, [now](const Vibration& v) { return v.start <= now && now > v.start + v.duration; });
  for (const Vibration& v : vibrate)
    if (v.start <= now) left += vibrate_counter % 2 ? 1 : -1;

  // Fading in and out.
  const double t = transition_time;
  // With a 450 ms transition, a counter of 450 gives p = 0, 225 gives 0.5 and 0 gives 1. A
  // transition time of zero counts as finished, which also avoids the division by zero.
  const double p = t > 0 ? std::clamp((t - transition_counter) / t, 0.0, 1.0) : 1.0;
  const bool fading_out = one_of(transition_state_, {"fade_out", "warp_out", "swoosh_out", "fade_move", "warp_move",
                                                     "swoosh_move"}) ||
                          state_ == "fake_transition_out";
  const bool fading_in = one_of(transition_state_, {"fade_in", "warp_in", "swoosh_in"}) || state_ == "fake_transition_in";
  if (fading_out || fading_in) {
    // The amount is transparency, so a fade-out uses p directly and a fade-in its complement: at p
    // = 0.25 a leaving unit is a quarter faded and an arriving one three quarters.
    const double amount = fading_out ? p : 1 - p;
    const bool stretch = fading_out ? one_of(transition_state_, {"swoosh_out", "swoosh_move"})
                                    : transition_state_ == "swoosh_in";
    Surface& img = editable();
    if (stretch) {
      const int h = img.get_height();
      // The stretch starts once the amount passes 0.4 and reaches 2.8 times the height at 1. A 48
      // px frame at 0.7 gets a factor of 1.9 and becomes 91 px tall.
      const int new_h = static_cast<int>(h * (std::max(0.0, amount - 0.4) * 3 + 1));
      img = engine::transform_scale(img, {img.get_width(), new_h});
      // Raising the top by the added height keeps the unit's feet on its tile while it stretches
      // upwards.
      top -= new_h - h;
    }
    image_mods::make_translucent_in_place(img, amount);
  }

  // Flickers; one of no length is dropped unseen.
  std::erase_if(flicker, [now](const Flicker& f) { return f.duration <= 0 || (f.start <= now && now > f.start + f.duration); });
  // Flickers apply in list order, each on the result of the one before. Those still waiting for
  // their start are skipped but stay listed.
  for (const Flicker& f : flicker) {
    if (f.start > now) continue;
    Color3 color{};
    std::array<std::uint8_t*, 3> bands = {&color.r, &color.g, &color.b};
    for (std::size_t i = 0; i < 3; ++i) {
      int c = f.color[i];
      // The colour falls linearly to zero over the flicker: a component of 200 in a 400 ms flicker
      // is 150 after 100 ms. The erase above has removed durations of zero or less, so the
      // division is defined.
      if (f.fade_out) c = static_cast<int>(std::floor(c * static_cast<double>(f.duration - (now - f.start)) / f.duration));
      *bands[i] = static_cast<std::uint8_t>(std::clamp(c, 0, 255));
    }
    Surface& img = editable();
    if (f.add)
      image_mods::add_tint_in_place(img, color);
    else
      image_mods::sub_tint_in_place(img, color);
  }

  const UnitSpriteContext& context = unit_sprite_context();
  // Threat mark.
  if (flicker.empty() && context.threat_shown_for(unit)) {
    // The mark needs an empty flicker list, so even a flicker that has not started yet holds it
    // back.
    Surface& img = editable();
    image_mods::change_color_in_place(img, {60, 0, 0});
  }
  // Turnwheel hover: a green pulse of 200 ms every 400 ms.
  if (context.hovered_unit() == &unit && (now / 200) % 2 == 0) {
    // The remainder is folded at 100 to rise and then fall. At now = 450, d is 50, the level 127.5
    // and the green added 63; the peak at d = 100 gives 127.
    std::int64_t d = now % 200;
    if (d > 100) d = 200 - d;
    const double level = std::clamp(255.0 * static_cast<double>(d) / 200 * 2, 0.0, 255.0);
    Surface& img = editable();
    image_mods::change_color_in_place(img, {0, static_cast<int>(std::trunc(level) * 0.5), 0});
  }
  // Skill tints and translucency.
  const std::vector<FlickerTint> tints = context.unit_sprite_flicker_tint(unit);
  if (!tints.empty()) {
    Surface& img = editable();
    // The result replaces the buffer's content, so the translucency below also covers the skill
    // tints.
    img = image_mods::draw_flicker_tint(img, now, tints);
  }
  const double alpha = context.unit_sprite_alpha_tint(unit);
  if (alpha != 0.0) {
    Surface& img = editable();
    image_mods::make_translucent_in_place(img, alpha);
  }
  return *image;
}

// Paints back to front: a carried partner, the unit, its animations, particles and damage numbers.
// A unit without a drawing position draws nothing at all and its vibration count stands still.
void MapUnitSprite::draw(Surface& surf, Point cull) {
  const std::int64_t now = engine::get_time();
  const std::optional<Point> topleft = get_topleft(cull);
  if (!topleft) return;
  int left = topleft->x;
  int top = topleft->y;
  // Taken before the effects run, so a swoosh stretch does not lift the animations and damage
  // numbers. They still follow left, and so shake with a vibrating unit.
  const int anim_top = top;
  const Surface& frame = create_image(image_state_);
  if (!frame.empty()) {
    const Surface& image = apply_effects(frame, left, top, now);
    // Frames wider than a tile are centred on it: a 64 px frame starts 24 px left of the tile. One
    // of 16 px or less starts at the tile's edge.
    const int x = left - std::max(0, (image.get_width() - 16) / 2);
    const int y = top - 24;
    // The partner goes first so that the unit overlaps it, and the two are moved 3 px apart in
    // opposite diagonals. The partner's frame comes straight from create_image, so none of this
    // unit's fades or tints touch it.
    if (MapUnitSprite* partner = pair_partner()) {
      const Surface& behind = partner->create_image(partner_image_state());
      engine::blit(surf, behind, {x + 3, y - 3});
      engine::blit(surf, image, {x - 3, y + 3});
    } else {
      engine::blit(surf, image, {x, y});
    }
  }
  // Animations, a contingent one only when the skills ask for it.
  std::vector<NID> wanted;
  bool asked = false;
  for (AttachedAnimation& attached : attached_animations) {
    if (attached.anim->contingent) {
      // The skills are asked at most once per draw, and not at all when no attached animation is
      // contingent.
      if (!asked) {
        wanted = unit_sprite_context().should_draw_anim(unit);
        asked = true;
      }
      if (std::find(wanted.begin(), wanted.end(), attached.nid) == wanted.end()) continue;
    }
    attached.anim->draw(surf, Vec2(left, anim_top));
  }
  for (const auto& system : particles) system->draw(surf, cull.x, cull.y);
  for (const auto& number : damage_numbers) number->draw(surf, {left + 4, anim_top});
}

// Null when pair-up is off, nobody is carried, the carried unit is not found, or its sprite is of
// another class.
MapUnitSprite* MapUnitSprite::pair_partner() const {
  if (!db().constants.is_on("pairup") || !unit.traveler) return nullptr;
  UnitObject* traveler = unit_sprite_context().get_unit(*unit.traveler);
  return traveler ? dynamic_cast<MapUnitSprite*>(&traveler->sprite()) : nullptr;
}

std::string_view MapUnitSprite::partner_image_state() const {
  // The partner copies the unit's image state except while casting, when it stands passive.
  return one_of(image_state_, {"start_cast", "end_cast"}) ? std::string_view("passive") : std::string_view(image_state_);
}

// The early return mirrors draw, which leaves the vibration count alone for a unit off the map or
// without a frame. create_image is called here for its effect on the frame counters, not for the
// picture.
void MapUnitSprite::draw_unseen(Point cull) {
  if (!get_topleft(cull) || create_image(image_state_).empty()) return;
  // The counts that drawing keeps by drawn frames: the vibration's
  // alternation and the frames read off the unit's and its partner's
  // holding counters.
  ++vibrate_counter;
  if (MapUnitSprite* partner = pair_partner()) partner->create_image(partner_image_state());
}

void MapUnitSprite::draw_markers(Surface& surf, Point cull) {
  const UnitSpriteContext& context = unit_sprite_context();
  const std::string top_state = context.top_state();
  const UnitObject* current = nullptr;
  if (top_state == "free")
    current = context.unit_under_cursor();
  else if (std::find(kCursorUnitStates.begin(), kCursorUnitStates.end(), top_state) != kCursorUnitStates.end())
    current = context.cursor_unit();
  else if (top_state == "free_roam")
    current = context.roam_unit();
  if (!current) return;

  // Kept between frames, so a unit showing markers allocates nothing.
  std::vector<std::string>& names = marker_names_;
  names.clear();
  // In free roam a talk may be offered from either side, but the else keeps it to a single marker.
  const bool roaming = context.free_roam() && top_state == "free_roam";
  if (roaming && context.roam_talk_found() && context.talk_option(unit.nid, current->nid))
    names.emplace_back("talk");
  else if (context.talk_option(current->nid, unit.nid))
    names.emplace_back("talk");
  if (roaming && context.roam_region_found() && context.roam_unit() == &unit) names.emplace_back("interact");
  if (current->team == "player") {
    auto add_icons = [&](const ItemObject& item) {
      for (std::string& name : context.item_target_icon(unit, item, *current)) names.push_back(std::move(name));
    };
    for (const auto& item : unit.items) {
      // An item with subitems is represented by them alone; the parent's own icon is not asked
      // for.
      if (item->subitems.empty())
        add_icons(*item);
      else
        for (const auto& sub : item->subitems) add_icons(*sub);
    }
    for (std::string& name : context.skill_target_icon(*current, unit)) names.push_back(std::move(name));
  }
  std::vector<Surface>& markers = markers_;
  markers.clear();
  for (const std::string& name : names) {
    if (name.empty()) continue;
    Surface marker = sprites().get("marker_" + name, "");
    // Names without a sprite drop out here, so the cycling below never lands on a blank turn.
    if (!marker.empty()) markers.push_back(std::move(marker));
  }
  if (markers.empty()) return;
  const std::optional<Point> topleft = get_topleft(cull);
  if (!topleft) return;
  const std::int64_t now = engine::get_time();
  // Several markers take turns of 500 ms: with three of them, now = 1700 gives 3 % 3 = 0, the
  // first. The size cannot be zero here because an empty list has already returned.
  const Surface& marker = markers[static_cast<std::size_t>((now / 500) % static_cast<std::int64_t>(markers.size()))];
  const int bob = kMarkerBob[static_cast<std::size_t>((now / 100) % 8)];
  engine::blit(surf, marker, {topleft->x - 2, topleft->y - 14 + bob});
}

bool MapUnitSprite::check_draw_hp() const {
  if (unit_sprite_context().free_roam() && db().constants.is_on("roam_hide_hp")) return false;
  if (unit.is_dying || unit.dead) return false;
  const std::string& team_rule = settings().get(setting::hp_map_team);
  const std::string& cull_rule = settings().get(setting::hp_map_cull);
  // A team setting other than the three handled leaves this false and hides the bar; an unknown
  // cull setting does the same.
  bool team_ok = team_rule == "All";
  if (team_rule == "Ally") team_ok = db().teams.is_allied(unit.team, "player");
  if (team_rule == "Enemy") team_ok = !db().teams.is_allied(unit.team, "player");
  const bool cull_ok = cull_rule == "All" || (cull_rule == "Wounded" && unit.get_hp() < unit.get_max_hp());
  return team_ok && cull_ok;
}

void MapUnitSprite::draw_hp(Surface& surf, Point cull, bool event) {
  const std::optional<Point> topleft = get_topleft(cull);
  if (!topleft) return;
  const int left = topleft->x;
  const int top = topleft->y;
  // An event suppresses only the bar; the icons below still appear.
  if (!event && check_draw_hp() && health_bar) health_bar->draw(surf, left, top);

  const UnitSpriteContext& context = unit_sprite_context();
  const std::int64_t now = engine::get_time();
  const bool resting = transition_state_ == "normal" && !unit.is_dying;
  auto icon = [&](const std::string& name, std::string_view fallback) {
    Surface image = sprites().get(name, fallback);
    if (!image.empty()) engine::blit(surf, image, {left - 8, top - 8});
  };
  // The 450 ms cycle has three phases of 150 ms, and the tag icons are hidden in the first, so
  // they show for 300 ms and vanish for 150.
  const std::int64_t phase = (now % 450) / 150;
  if (resting && one_of(image_state_, {"gray", "passive"}) && (phase == 1 || phase == 2)) {
    // One tag icon at most, by rank: a unit tagged both Boss and Protect shows the boss icon.
    if (unit.has_tag("Boss")) {
      icon("boss_icon", "");
    } else if (unit.has_tag("Elite")) {
      icon("elite_icon", "");
    } else if (unit.has_tag("Protect")) {
      const std::optional<std::string> color = context.team_combat_color(unit.team);
      icon("protect_" + color.value_or("") + "_icon", "protect_icon");
    }
  }
  // With pair-up on, draw shows the carried unit itself, so the rescue icon is left out.
  if (unit.traveler && resting && !db().constants.is_on("pairup")) {
    const UnitObject* traveler = context.get_unit(*unit.traveler);
    const std::optional<std::string> color = traveler ? context.team_combat_color(traveler->team) : std::nullopt;
    icon("rescue_icon_" + color.value_or(""), "rescue_icon_green");
  }
  if (std::any_of(unit.items.begin(), unit.items.end(), [](const auto& item) { return item->droppable; }))
    icon("droppable_icon", "");
}

}  // namespace qv
