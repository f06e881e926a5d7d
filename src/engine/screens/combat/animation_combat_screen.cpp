/*
 * Builds the duel's picture in two stages. paint runs first and writes names and item names onto
 * private copies of the sprites, and it also hands the platforms and the background to the duel.
 * draw then composes each frame from those copies and from offsets, gauges and animations read
 * from the duel, which this class also updates while the interface hides. What changes by the
 * frame goes onto work copies of the bars, so the painted ones stay reusable. A sprite that was
 * not found leaves its surface empty, and the drawing code skips it.
 */
#include "engine/screens/combat/animation_combat_screen.h"

#include <algorithm>
#include <string>

#include "data/database/database.h"
#include "data/database/terrain.h"
#include "data/resources/resources.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/core/settings.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/hud/hud_text.h"
#include "engine/hud/map_hud.h"
#include "engine/objects/item_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_copy.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/combat/animation_combat.h"
#include "engine/screens/combat/battle_platform.h"

namespace qv {

namespace {

constexpr int kNameFits = 52;  // wider names take the narrow font
constexpr int kNameMargin = 2;
constexpr int kItemFits = 56;
// Horizontal distance in pixels between a fighter and the partner drawn behind it.
constexpr int kPartnerGap = 20;
constexpr int kBackRaise = -3;  // the partner behind is raised and greyed
// Pixels the bars travel between fully shown and fully hidden; the guard gauges use the same
// distance, so they move together with the bars.
constexpr int kBarSlide = 52;
constexpr int kNameSlide = 60;

// The text centred at `at`, in "narrow" when it is wider than `fits` in
// "text"; both in brown.
void write_fitting(Surface& surface, const std::string& text, Point at, int fits) {
  const BmpFont* normal = fonts().resolve("text-brown");
  if (!normal) return;
  const BmpFont* font = normal;
  // A text exactly `fits` wide keeps the normal font. If the narrow font cannot be resolved, the
  // normal one is used even though the text is too wide.
  if (normal->width(text) > fits)
    if (const BmpFont* narrow = fonts().resolve("narrow-brown")) font = narrow;
  font->blit_center(text, surface, at);
}

// Works on a copy because the name is drawn into the plate; writing on the dictionary's own sprite
// would leave the text there for the next user. Without a unit the plate comes back blank, and
// without a sprite the result is empty.
Surface name_tag(SpriteDict& sprites, const std::string& sprite, const UnitObject* unit, Point at) {
  Surface tag = engine::copy_surface(sprites.get(sprite, ""));
  if (!tag || !unit) return tag;
  // Centred at `at`, the name has twice its distance to the plate's nearer
  // side, less a margin; a name too long even in "narrow" is shortened.
  const int room = 2 * std::min(at.x, tag.get_width() - at.x) - 2 * kNameMargin;
  // For a name centred at x 30 on a plate 66 wide, the nearer side is 30 away, so the room is 60
  // less 4, or 56 pixels. A unit without a name shows its nid.
  const hud::FittedName fitted = hud::fitted_name(unit->name.value_or(unit->nid), room, {"narrow-brown"});
  write_fitting(tag, fitted.text, at, kNameFits);
  return tag;
}

// A missing unit, position or tilemap gives "Arena". A terrain the database does not know takes
// the platform of the first terrain, so only an empty terrain list gives "Arena" for a unit that
// stands on the map.
std::string platform_name(GameState& game, const UnitObject* unit) {
  if (!unit || !unit->position || !game.tilemap()) return "Arena";
  const Database& database = game.services().database();
  const Terrain* terrain = database.terrain.get(game.tilemap()->get_terrain(*unit->position));
  if (!terrain && database.terrain.size() > 0) terrain = database.terrain.values().front().get();
  return terrain ? terrain->platform : "Arena";
}

}  // namespace

// Reads the duel's sides, items, partner animations, distance and arena flag, so these must be set
// before the call. The item names are fixed into the bars here: a later change of item shows in
// the icon, which is drawn by the frame, but not in the name until paint runs again.
void AnimationCombatScreen::paint(AnimationCombat& duel) {
  GameState& game = duel.game_;
  const Services& services = duel.services_;
  const bool crit = services.database().constants.is_on("crit");
  const std::string left_colour = duel.get_color(duel.left_team());
  const std::string right_colour = duel.get_color(duel.right_team());
  // The strike partner takes precedence over the traveler. The returned pointer is a temporary
  // that lives until the name_tag call ends, which is long enough because name_tag keeps no
  // pointer to the unit.
  const auto partner_name = [&](const AnimationCombat::UnitPtr& unit) {
    if (auto partner = duel.strike_partner(unit)) return partner;
    return duel.traveler(unit);
  };

  left_name_ = name_tag(services.sprites(), "combat_name_left_" + left_colour, duel.left.get(), {30, 8});
  if (duel.lp_battle_anim)
    lp_name_ = name_tag(services.sprites(), "combat_name_left_" + left_colour, partner_name(duel.left).get(), {30, 8});
  right_name_ = name_tag(services.sprites(), "combat_name_right_" + right_colour, duel.right.get(), {36, 8});
  if (duel.rp_battle_anim)
    rp_name_ =
        name_tag(services.sprites(), "combat_name_right_" + right_colour, partner_name(duel.right).get(), {36, 8});

  const std::string bar_kind = crit ? "combat_main_crit_" : "combat_main_";
  // The crit bar holds a third row of figures, so the item name sits 8 pixels lower on it.
  const int item_y = crit ? 13 : 5;
  left_bar_ = engine::copy_surface(services.sprites().get(bar_kind + "left_" + left_colour, ""));
  if (left_bar_ && duel.left_item) write_fitting(left_bar_, duel.left_item->name, {91, item_y}, kItemFits);
  right_bar_ = engine::copy_surface(services.sprites().get(bar_kind + "right_" + right_colour, ""));
  if (right_bar_ && duel.right_item) write_fitting(right_bar_, duel.right_item->name, {47, item_y}, kItemFits);

  // Distances 0 and 1 count as close; from 2 on the ranged platforms are loaded.
  const bool ranged = duel.distance > 1;
  duel.left_platform = load_platform(services.resources(), platform_name(game, duel.left.get()), ranged);
  const Surface right_image = load_platform(services.resources(), platform_name(game, duel.right.get()), ranged);
  // Both platforms are loaded in the same orientation, so the right one has to be mirrored.
  duel.right_platform = right_image.empty() ? Surface() : engine::flip_horiz(right_image);

  if (duel.arena_) {
    std::shared_ptr<Panorama> panorama = services.resources().panoramas.get_shared("combat_arena");
    // Without a "combat_arena" panorama the first one in the catalog stands in. It is fetched
    // again by nid through get_shared because the background takes a shared pointer.
    if (!panorama && services.resources().panoramas.size() > 0)
      panorama = services.resources().panoramas.get_shared(services.resources().panoramas.values().front()->nid);
    if (panorama) duel.battle_background = std::make_unique<PanoramaBackground>(std::move(panorama));
    // draw changes the alpha of this surface each frame, so it must be a copy and not the
    // dictionary's sprite.
    if (const Surface black = services.sprites().get("bg_black", "")) black_cover_ = engine::copy_surface(black);
  } else if (services.settings().get(setting::battle_bg) && game.tilemap() && duel.attacker->position) {
    // The attacker's tile alone decides the background; the defender's terrain only affects its
    // platform.
    const Terrain* terrain = services.database().terrain.get(game.tilemap()->get_terrain(*duel.attacker->position));
    if (terrain && terrain->background)
      if (auto panorama = services.resources().panoramas.get_shared(*terrain->background)) {
        duel.battle_background = std::make_unique<PanoramaBackground>(std::move(panorama));
        duel.battle_background->set_off();
      }
  }
}

// Layers go down from back to front, so the order of calls is the stacking order. draw_ui has to
// precede the fighters and the damage numbers, because it returns the offsets that place them.
void AnimationCombatScreen::draw(AnimationCombat& duel, Surface& surface) {
  if (duel.battle_background) duel.battle_background->draw(surface);
  const MockCombat::StageOffsets offsets = duel.draw_ui(surface);
  // The fighters get the horizontal shake with its sign reversed, while the damage numbers receive
  // the offsets unchanged.
  draw_battle_anims(duel, surface, {-offsets.shake.x, offsets.shake.y}, offsets.left, offsets.right);
  duel.draw_anims(surface);
  for (const auto& icon : duel.proc_icons) {
    icon->update();
    icon->draw(surface);
  }
  // Finished icons are removed after the loop, so the list does not change while it is walked and
  // an icon is still drawn in the frame in which it finishes.
  std::erase_if(duel.proc_icons, [](const auto& icon) { return icon->done(); });
  duel.draw_damage_numbers(surface, offsets);

  // The game hides the interface: names and bars slide out a tenth a frame.
  if (duel.ui_hidden()) {
    if (duel.bar_offset > 0) {
      // The starting offset is kept on the first hidden frame, so bars that are only partly in
      // slide out from where they stand. Each later offset is computed from that start and the
      // frame count.
      if (duel.hide_frames_ == 0) duel.hide_start_ = duel.bar_offset;
      ++duel.hide_frames_;
      duel.bar_offset = duel.name_offset = duel::hidden_ui_fraction(duel.hide_start_, duel.hide_frames_);
    }
  } else {
    // Clearing the count makes the next hiding record a fresh start. Steps that show the interface
    // snap both offsets to 1; in other steps they are left as they stand.
    duel.hide_frames_ = 0;
    if (duel::ui_shown_in_step(duel.current_step())) duel.bar_offset = duel.name_offset = 1;
  }
  draw_interface(duel, surface);
  duel.foreground.draw(surface);
  if (duel.arena_ && black_cover_) {
    // The cover fades as the progress grows: 0 gives alpha 255, 0.25 gives 191 and 1 gives 0.
    engine::set_alpha(black_cover_, static_cast<int>(255 * (1 - duel.bg_black_progress)));
    engine::blit(surface, black_cover_);
  }
}

void AnimationCombatScreen::draw_battle_anims(AnimationCombat& duel, Surface& surface, Point shake, int left_offset,
                                              int right_offset) {
  // With an empty playback there are no actors to ask for, so the draw order is chosen without an
  // acting slot.
  std::optional<duel::Slot> acting;
  if (!duel.playback.empty()) acting = duel.get_actors().slot;
  const duel::SidePartners sides{
      duel.lp_battle_anim != nullptr, duel.rp_battle_anim != nullptr,
      duel.lp_battle_anim && duel.llast_gauge == duel.left->get_max_guard_gauge(),
      duel.rp_battle_anim && duel.rlast_gauge == duel.right->get_max_guard_gauge()};
  const duel::DrawOrder order = duel::draw_order(acting, sides);
  const auto is_left = [](duel::Slot slot) { return slot == duel::Slot::left_main || slot == duel::Slot::left_partner; };
  const auto front_offset = [&](const duel::SideDraw& side) {
    return is_left(side.front) ? left_offset : right_offset;
  };
  // The side is read from the front slot, as the back fighter belongs to the same side. With
  // offsets of 0 the back fighter gets -20 on the left and 20 on the right.
  const auto back_offset = [&](const duel::SideDraw& side) {
    return is_left(side.front) ? left_offset - kPartnerGap : right_offset + kPartnerGap;
  };
  const int pan = duel.pan_offset;
  BattleAnimation* first = duel.anim_of(order.first.front);
  BattleAnimation* second = duel.anim_of(order.second.front);
  BattleAnimation* first_back = order.first.back ? duel.anim_of(*order.first.back) : nullptr;
  BattleAnimation* second_back = order.second.back ? duel.anim_of(*order.second.back) : nullptr;
  // Both under layers come before any body, so neither side's covers a fighter. Within a side the
  // back partner precedes the front one. The over layers run in reverse order, which puts those of
  // the first side on top of everything drawn here.
  if (first) first->draw_under(surface, shake, front_offset(order.first), pan);
  if (second) second->draw_under(surface, shake, front_offset(order.second), pan);
  if (first_back) first_back->draw(surface, shake, back_offset(order.first), pan, kBackRaise);
  if (first) first->draw(surface, shake, front_offset(order.first), pan);
  if (second_back) second_back->draw(surface, shake, back_offset(order.second), pan, kBackRaise);
  if (second) second->draw(surface, shake, front_offset(order.second), pan);
  if (second) second->draw_over(surface, shake, front_offset(order.second), pan);
  if (first) first->draw_over(surface, shake, front_offset(order.first), pan);
}

// Everything is gathered on a separate layer, so that color_ui can treat the interface as a whole
// without touching the stage and fighters already on `surface`.
void AnimationCombatScreen::draw_interface(AnimationCombat& duel, Surface& surface) {
  using UnitPtr = AnimationCombat::UnitPtr;
  using ItemPtr = AnimationCombat::ItemPtr;
  const Services& services = duel.services_;
  const bool crit = services.database().constants.is_on("crit");
  // Moves the health bar and the item icon down on the taller crit layout, for example the health
  // bar from y 30 to 37.
  const int k = crit ? 7 : 0;
  const Point s = duel.shake_offset;
  // The layer is allocated again only when the size differs. Otherwise the last frame must be
  // wiped, or sliding plates would leave trails.
  if (!interface_ || interface_.get_size() != duel.combat_surf.get_size())
    interface_ = engine::copy_surface(duel.combat_surf);
  else
    engine::fill(interface_, {0, 0, 0, 0});

  const BmpFont* numbers = fonts().resolve("number_small2");
  const auto draw_item = [&](Surface& bar, ItemIcon& cache, const ItemPtr& item, const ItemPtr& other_item,
                             const UnitPtr& unit, const UnitPtr& other, Point topleft) {
    if (!item || !unit) return;
    const IconRef ref = icon_ref(*item);
    // The icon is cut again only when its reference changes; while no cut was obtained, it is
    // tried again each frame.
    if (cache.icon_nid != ref.icon_nid || cache.icon_index != ref.icon_index || !cache.cut) {
      cache.icon_nid.assign(ref.icon_nid);
      cache.icon_index = ref.icon_index;
      cache.cut = get_icon(ref);
    }
    // Refilled from the clean cut each frame; otherwise anything a hook draws would pile up.
    // Without a cut the hook gets an empty surface and may still supply an icon of its own.
    if (cache.cut) engine::copy_surface_into(cache.cut, cache.given);
    const Surface icon = item_system::item_icon_mod(unit.get(), item.get(), other.get(), other_item.get(),
                                                    cache.cut ? cache.given : Surface());
    if (icon) engine::blit(bar, icon, {topleft.x + 2, topleft.y + 4});
    // The advantage arrows appear only against an opponent that check_enemy accepts.
    if (other && truthy(skill_system::check_enemy(*unit, other.get())))
      hud::MapHud::draw_adv_arrows(services.sprites(), bar, *unit, *other, item.get(), other_item.get(),
                                   {topleft.x + 11, topleft.y + 8});
  };
  // Rows are 8 pixels apart and aligned right, so longer numbers grow to the left. From a top
  // right of {42, 0}, hit, damage and crit start at y 0, 8 and 16.
  const auto draw_stats = [&](Surface& bar, const std::optional<CombatStats>& stats, Point topright) {
    if (!numbers) return;
    const duel::FigureTexts texts = duel::figure_texts(stats, crit);
    numbers->blit_right(texts.hit, bar, topright);
    numbers->blit_right(texts.damage, bar, {topright.x, topright.y + 8});
    if (texts.crit) numbers->blit_right(*texts.crit, bar, {topright.x, topright.y + 16});
  };

  // A shown bar rests with its bottom edge at y 160. For a bar 40 high without shake, offset 1
  // gives 120, 0.5 gives 146 and 0 gives 172, below that edge.
  const auto bar_y = [&](const Surface& bar) {
    return 160 - bar.get_height() + static_cast<int>(kBarSlide * (1 - duel.bar_offset)) + s.y;
  };
  if (left_bar_) {
    Surface& bar = left_work_;
    engine::copy_surface_into(left_bar_, bar);
    duel.left_hp_bar->draw(bar, 27, 30 + k);
    draw_item(bar, left_icon_, duel.left_item, duel.right_item, duel.left, duel.right, {45, 2 + k});
    draw_stats(bar, duel.left_stats, {42, 0});
    engine::blit(interface_, bar, {-3 + s.x, bar_y(bar)});
  }
  if (right_bar_) {
    Surface& bar = right_work_;
    engine::copy_surface_into(right_bar_, bar);
    duel.right_hp_bar->draw(bar, 25, 30 + k);
    // Items and units are passed the other way round than for the left bar: the bar's owner comes
    // first, as the hooks and arrows work from its point of view.
    draw_item(bar, right_icon_, duel.right_item, duel.left_item, duel.right, duel.left, {1, 2 + k});
    draw_stats(bar, duel.right_stats, {117, 0});
    engine::blit(interface_, bar, {120 + s.x, bar_y(bar)});
  }

  if (services.database().constants.is_on("pairup") && !services.database().constants.is_on("attack_stance_only")) {
    // Starts at 108 and reaches 160 when hidden, in step with the bars.
    const int y = 108 + static_cast<int>(kBarSlide * (1 - duel.bar_offset)) + s.y;
    // The plate is copied on each call because the current and maximum gauge are written on it, as
    // in "3-10".
    const auto gauge = [&](const UnitPtr& unit, int x) {
      Surface plate = engine::copy_surface(services.sprites().get("guard_" + duel.get_color(unit->team), ""));
      if (!plate) return;
      if (numbers)
        numbers->blit_center(std::to_string(unit->get_guard_gauge()) + "-" +
                                 std::to_string(unit->get_max_guard_gauge()),
                             plate, {18, -1});
      engine::blit(interface_, plate, {x, y});
    };
    gauge(duel.right, 120 + s.x);
    gauge(duel.left, 83 + s.x);
  }

  // At a name offset of 1 the tags sit at y 0, at 0.5 at -30 and at 0 at -60, before shake.
  const int top = -kNameSlide + static_cast<int>(kNameSlide * duel.name_offset) + s.y;
  // Partner tags go first and 19 pixels lower, so the main tags cover them where they overlap. The
  // animation is checked each frame as well, so a tag painted earlier disappears once its partner
  // animation is gone.
  if (duel.lp_battle_anim && lp_name_) engine::blit(interface_, lp_name_, {-3 + s.x, top + 19});
  if (duel.rp_battle_anim && rp_name_)
    engine::blit(interface_, rp_name_, {243 - rp_name_.get_width() + s.x, top + 19});
  if (left_name_) engine::blit(interface_, left_name_, {-3 + s.x, top});
  // Aligned by the right edge at 243, which mirrors the left tag's start at -3; a tag 70 wide
  // starts at 173.
  if (right_name_) engine::blit(interface_, right_name_, {243 - right_name_.get_width() + s.x, top});

  duel.color_ui(interface_);
  engine::blit(surface, interface_);
}

}  // namespace qv
