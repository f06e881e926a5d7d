// The combat forecast: the window of both combatants' figures (built once
// per target, so its figures are those of that moment) and, every frame,
// the weapon icons, advantage arrows and attack counts over it.

#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/combat/playback.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/animation_counters.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/hud/forecast_figure.h"
#include "engine/hud/forecast_rules.h"
#include "engine/hud/hud_text.h"
#include "engine/hud/map_hud.h"
#include "engine/objects/item_object.h"
#include "engine/objects/team_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/combat_calcs.h"

namespace qv::hud {

namespace {

constexpr double WINDOW_TRANSPARENCY = 0.1;
constexpr int SCREEN_W = 240;
// Row i of a main column lies at 19 + 16 * i, so the third row is at y 51. The partner columns use
// the same row height but start at their panel's top, y 35.
constexpr int ROW_TOP = 19;
constexpr int ROW_HEIGHT = 16;
constexpr int ATTACKER_COLUMN = 88;
constexpr int DEFENDER_COLUMN = 44;
// Panel places are relative to the window's picture, not the screen. Each partner column lies 20
// pixels in from its panel's left edge (92 + 20 = 112, 1 + 20 = 21), so move the two together.
constexpr Point ATTACKER_PANEL{92, 35};
constexpr Point DEFENDER_PANEL{1, 35};
constexpr int ATTACKER_PANEL_COLUMN = 112;
constexpr int DEFENDER_PANEL_COLUMN = 21;
constexpr engine::Rect AUX_BUTTON{1, 133, 16, 9};

struct TeamColour {
  std::string name;
  bool diverged = false;
};

// A missing team gives an empty colour name and no divergence; the sprite names built from it then
// depend on the fallback image.
TeamColour team_colour(const GameState& game, const UnitObject& unit) {
  const auto* team = game.teams.find(unit.team);
  if (!team || !*team) return {};
  return {(*team)->combat_color, (*team)->combat_color_diverged()};
}

// A copy of the image, else of the fallback image.
Surface image_copy(SpriteDict& sprites, const std::string& name, const std::string& fallback) {
  // The caller blits panels onto the result, so it gets its own copy and the sprite from the
  // dictionary stays unchanged. When neither image exists, a 1x1 surface lets the rest of the
  // drawing go on.
  const Surface image = sprites.get(name, fallback);
  return image ? engine::copy_surface(image) : engine::create_surface({1, 1}, true);
}

void blit_named(SpriteDict& sprites, Surface& surf, const std::string& name, const std::string& fallback, Point at) {
  if (const Surface image = sprites.get(name, fallback)) engine::blit(surf, image, at);
}

// The window's background with the partner panels shown.
Surface forecast_background(const GameState& game, const UnitObject& attacker, const UnitObject& defender,
                            const ForecastFlags& flags, bool attacker_panel, bool defender_panel) {
  SpriteDict& sprites = game.services().sprites();
  std::string main = "attack_info_";
  std::string partner = "assist_info_";
  // Grandmaster wins when both flags are set. The guard part goes into the main name only: crit
  // with guard against a red team gives "attack_info_crit_guard_red", with partner panels named
  // "assist_info_crit_" and a colour.
  const char* mode = flags.grandmaster ? "grandmaster_" : flags.crit ? "crit_" : "";
  main += mode;
  partner += mode;
  if (flags.guard) main += "guard_";
  const TeamColour a_colour = team_colour(game, attacker);
  const TeamColour d_colour = team_colour(game, defender);

  Surface surf;
  // One diverged team is enough to switch the whole window to split art: the top in the attacker's
  // colour, the bottom in the defender's, and the centre last so that it lies over both. Otherwise
  // the defender's colour alone picks the main picture.
  if (a_colour.diverged || d_colour.diverged) {
    surf = image_copy(sprites, main + "top_" + a_colour.name, main + "top_blue");
    blit_named(sprites, surf, main + "bottom_" + d_colour.name, main + "bottom_red", {0, 0});
    blit_named(sprites, surf, main + "center", "", {0, 0});
    if (attacker_panel)
      blit_named(sprites, surf, partner + "right_" + a_colour.name, partner + "right_blue", ATTACKER_PANEL);
    if (defender_panel)
      blit_named(sprites, surf, partner + "left_" + d_colour.name, partner + "left_red", DEFENDER_PANEL);
  } else {
    surf = image_copy(sprites, main + d_colour.name, main + "red");
    if (attacker_panel) blit_named(sprites, surf, partner + a_colour.name, partner + "red", ATTACKER_PANEL);
    if (defender_panel) blit_named(sprites, surf, partner + d_colour.name, partner + "red", DEFENDER_PANEL);
  }
  if (attacker_panel) {
    if (const Surface buttons = sprites.get("buttons", ""))
      engine::blit(surf, engine::subsurface(buttons, AUX_BUTTON), {93, 82});
  }
  // Translucency comes last so that it covers the panels and the button too. The names and figures
  // are written afterwards by create_attack_info and are not faded.
  return image_mods::make_translucent(surf, WINDOW_TRANSPARENCY);
}

// An empty entry still takes up its row, so the figures after it keep their places.
void write_column(SpriteDict& sprites, Surface& surf, const std::vector<std::optional<int>>& rows, int x, int top) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    write_figure(sprites, surf, rows[i], {x, top + ROW_HEIGHT * static_cast<int>(i)});
}

// The item's icon, as its components change it for this pairing.
void draw_item_icon(Surface& surf, UnitObject& unit, ItemObject& item, UnitObject& target, ItemObject* target_item,
                    Point at) {
  // The plain icon is passed through the components, and what comes back is drawn; a null surface
  // draws nothing.
  const Surface icon = item_system::item_icon_mod(&unit, &item, &target, target_item, get_icon(icon_ref(item)));
  if (icon) engine::blit(surf, icon, at);
}

// The mark of an attack count: the image "x<count>" when there is one,
// else "X" and the number.
void draw_count_mark(SpriteDict& sprites, Surface& surf, int count, Point mark) {
  // A count of 2 looks for the image "x2". The text form is nudged up, and the number set 6 pixels
  // to the right, so the pair sits around the same mark.
  if (const Surface image = sprites.get("x" + std::to_string(count), "")) {
    engine::blit(surf, image, mark);
    return;
  }
  write(surf, "small-yellow", "X", {mark.x, mark.y - 4});
  write(surf, "number_small", std::to_string(count), {mark.x + 6, mark.y - 2});
}

// The forecast-test hooks of the four strikers, on or off: off runs the
// defender first, then the attacker, then the partners.
struct Strikers {
  // Holds references and plain pointers for the length of one draw call and owns nothing. The
  // attacker's weapon must exist, while the defender's weapon and both partners may be null.
  UnitObject& attacker;
  ItemObject& weapon;
  UnitObject& defender;
  ItemObject* def_weapon;
  UnitObject* a_partner;
  UnitObject* d_partner;

  void test_on() const {
    // The hooks need a playback list to write to; this one is local and dropped on return, so
    // nothing they add to it is played.
    PlaybackList playback;
    skill_system::test_on(playback, attacker, &weapon, &defender, def_weapon, "attack");
    skill_system::test_on(playback, defender, def_weapon, &attacker, &weapon, "defense");
    // A partner fights with its own resolved weapon, but against the opponent of the unit it
    // helps.
    if (a_partner) skill_system::test_on(playback, *a_partner, resolve_weapon(a_partner), &defender, def_weapon, "attack");
    if (d_partner) skill_system::test_on(playback, *d_partner, resolve_weapon(d_partner), &attacker, &weapon, "defense");
  }
  void test_off() const {
    PlaybackList playback;
    skill_system::test_off(playback, defender, def_weapon, &attacker, &weapon, "defense");
    skill_system::test_off(playback, attacker, &weapon, &defender, def_weapon, "attack");
    if (a_partner)
      skill_system::test_off(playback, *a_partner, resolve_weapon(a_partner), &defender, def_weapon, "attack");
    if (d_partner)
      skill_system::test_off(playback, *d_partner, resolve_weapon(d_partner), &attacker, &weapon, "defense");
  }
};

// The attack counts above 1, each at its mark moved along the bobbing path.
void draw_attack_counts(const Services& services, Surface& surf, const Strikers& s, Point topleft) {
  SpriteDict& sprites = services.sprites();
  UnitObject& attacker = s.attacker;
  ItemObject& weapon = s.weapon;
  UnitObject& defender = s.defender;
  ItemObject* def_weapon = s.def_weapon;
  // The counter is wrapped to the length of x_positions, and the same step then indexes
  // y_positions, which must therefore be at least as long.
  const int step = animation_counters().x2_counter.count() % static_cast<int>(MapHud::x_positions.size());
  const Point bob{MapHud::x_positions[static_cast<std::size_t>(step)], MapHud::y_positions[static_cast<std::size_t>(step)]};
  // Marks are relative to the window, so they slide with it. With the window at (143, 4), the
  // attacker's mark is at (226, 42) before the bob is added.
  const auto mark_at = [&](int dx) { return Point{topleft.x + dx + bob.x, topleft.y + 38 + bob.y}; };

  // The attacker's phases are worked out once and also handed to the partner's count, so both
  // marks rest on the same number of phases.
  const int phases = attack_phases(attacker, defender, &weapon, def_weapon, "attack");
  if (const int count = attack_count(attacker, defender, weapon, "attack", phases); count > 1)
    draw_count_mark(sprites, surf, count, mark_at(83));
  if (s.a_partner) {
    if (const int count = partner_count(services.database(), *s.a_partner, defender, "attack", phases); count > 1)
      draw_count_mark(sprites, surf, count, mark_at(107));
  }
  // A defender who cannot counter gets no mark, and neither does the partner. The code below
  // dereferences def_weapon, so defender_counters must be false whenever the defender has no
  // weapon.
  if (!defender_counters(attacker, weapon, defender)) return;
  const int def_phases = attack_phases(defender, attacker, def_weapon, &weapon, "defense");
  if (const int count = attack_count(defender, attacker, *def_weapon, "defense", def_phases); count > 1)
    draw_count_mark(sprites, surf, count, mark_at(44));
  if (s.d_partner) {
    if (const int count = partner_count(services.database(), *s.d_partner, attacker, "defense", def_phases); count > 1)
      draw_count_mark(sprites, surf, count, mark_at(20));
  }
}

}  // namespace

// Emptying the window makes the next draw_attack_info build it anew, and the full offset restarts
// the slide. Needed whenever the pairing or a weapon changes, since the kept window does not
// notice that itself.
void MapHud::prepare_attack_info() {
  attack_info_disp = Surface();
  attack_info_offset = ATTACK_INFO_START_OFFSET;
}

// Drops both windows but leaves the slide offset alone, so a forecast drawn after this alone is
// rebuilt without sliding in again.
void MapHud::reset_info() {
  attack_info_disp = Surface();
  spell_info_disp = Surface();
}

// Reached from draw_attack_info while the test hooks are on, so the figures are taken with them in
// force. Another caller would have to switch them on first to get the same numbers.
Surface MapHud::create_attack_info(UnitObject& attacker, ItemObject& weapon, UnitObject& defender,
                                   UnitObject* a_assist, UnitObject* d_assist) {
  const ForecastFlags flags = forecast_flags(game_, attacker, defender);
  // An assist counts only if the rules let it take part. draw_attack_info repeats both checks to
  // place the window, so the two must stay alike or the panels and the position would disagree.
  const bool paired = attacker_has_partner(game_.services().database(), a_assist, attacker, defender);
  UnitObject* a_partner = paired ? a_assist : nullptr;
  const bool guarded = defender_has_partner(game_.services().database(), d_assist, attacker, weapon, defender);
  UnitObject* d_partner = guarded ? d_assist : nullptr;
  ItemObject* def_weapon = resolve_weapon(&defender);
  // Moves the defender's name and weapon down; draw_attack_info applies the same shift to the
  // defender's icon and arrow.
  const int shift = defender_shift(flags);

  Surface surf = forecast_background(game_, attacker, defender, flags, a_partner, d_partner);
  if (a_partner) {
    if (a_partner->portrait_nid) draw_chibi(surf, *a_partner->portrait_nid, Point{92, 3});
    write_column(game_.services().sprites(), surf, partner_column(*a_partner, defender, def_weapon, "attack", flags), ATTACKER_PANEL_COLUMN,
                 ATTACKER_PANEL.y);
  }
  if (d_partner)
    write_column(game_.services().sprites(), surf, partner_column(*d_partner, attacker, &weapon, "defense", flags), DEFENDER_PANEL_COLUMN,
                 DEFENDER_PANEL.y);

  write_white(surf, unit_name(attacker), {67, 3}, HAlignment::CENTER);
  write_white(surf, unit_name(defender), {50, 84 + shift}, HAlignment::CENTER);
  if (def_weapon) write_white(surf, def_weapon->name, {56, 100 + shift}, HAlignment::CENTER);

  write_column(game_.services().sprites(), surf, forecast_column(attacker, &weapon, defender, def_weapon, "attack", true, flags),
               ATTACKER_COLUMN, ROW_TOP);
  // A defender who cannot counter still gets a column; the flag lets forecast_column decide what
  // its rows hold.
  const bool counters = defender_counters(attacker, weapon, defender);
  write_column(game_.services().sprites(), surf, forecast_column(defender, def_weapon, attacker, &weapon, "defense", counters, flags),
               DEFENDER_COLUMN, ROW_TOP);
  return surf;
}

Surface& MapHud::draw_attack_info(Surface& surf, UnitObject& attacker, ItemObject& weapon, UnitObject& defender,
                                  UnitObject* a_assist, UnitObject* d_assist) {
  const bool paired = attacker_has_partner(game_.services().database(), a_assist, attacker, defender);
  UnitObject* a_partner = paired ? a_assist : nullptr;
  const bool guarded = defender_has_partner(game_.services().database(), d_assist, attacker, weapon, defender);
  UnitObject* d_partner = guarded ? d_assist : nullptr;
  ItemObject* def_weapon = resolve_weapon(&defender);
  const Strikers strikers{attacker, weapon, defender, def_weapon, a_partner, d_partner};
  // Has to come before the window is built and the attack counts are taken, because both are
  // worked out with the hooks on.
  strikers.test_on();

  // Built only when empty, so later frames reuse the figures until prepare_attack_info or
  // reset_info clears them.
  if (!attack_info_disp) attack_info_disp = create_attack_info(attacker, weapon, defender, a_assist, d_assist);
  Point topleft{0, 4};
  // The window sits at the left edge when get_cursor_right holds and at the right edge otherwise,
  // and the offset pushes it outwards on that side. At offset 0 it rests at x -19 or 143, and at 5
  // or 111 when the partner on that side is shown.
  if (get_cursor_right())
    topleft.x = (d_partner ? 5 : -19) - attack_info_offset;
  else
    topleft.x = SCREEN_W - (a_partner ? 129 : 97) + attack_info_offset;
  // Stepped after the position is taken, so the first frame shows the full start offset. The start
  // must be a multiple of the step, or the offset ends below zero and the window rests past its
  // place.
  if (attack_info_offset > 0) attack_info_offset -= ATTACK_INFO_SLIDE;
  engine::blit(surf, attack_info_disp, topleft);

  const int shift = defender_shift(forecast_flags(game_, attacker, defender));
  // These overlays are drawn on the screen surface rather than into the kept window, so they can
  // change from frame to frame.
  draw_item_icon(surf, attacker, weapon, defender, def_weapon, {topleft.x + 26, topleft.y + 4});
  if (def_weapon)
    draw_item_icon(surf, defender, *def_weapon, attacker, &weapon, {topleft.x + 74, topleft.y + 83 + shift});
  if (truthy(skill_system::check_enemy(attacker, &defender))) {
    // The second call swaps the sides, so each arrow is judged from its own unit's point of view.
    // The defender's weapon may be null here.
    draw_adv_arrows(game_.services().sprites(), surf, attacker, defender, &weapon, def_weapon, {topleft.x + 37, topleft.y + 8});
    draw_adv_arrows(game_.services().sprites(), surf, defender, attacker, def_weapon
, &weapon, {topleft.x + 85, topleft.y + 89 + shift});
  }
  draw_attack_counts(game_.services(), surf, strikers, topleft);

  // Pairs with test_on above on every frame; a return added between the two would leave the hooks
  // switched on.
  strikers.test_off();
  return surf;
}

}  // namespace qv::hud
