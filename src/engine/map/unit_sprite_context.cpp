/*
 * Answers the unit sprites' questions from the running game: team colours from the game's team
 * objects, drawing changes from the skill and item dispatchers, and sounds through the sound
 * thread. Hook answers that arrive as loose values are checked and converted here, so the sprites
 * receive typed results. One shared context is held in the map seams, made on first use and
 * replaceable by install_unit_sprite_context.
 */
#include "engine/map/unit_sprite_context.h"

#include <fmt/format.h>

#include <set>
#include <utility>

#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/game_state.h"
#include "engine/map/map_seams.h"
#include "engine/objects/team_object.h"
#include "engine/objects/unit_object.h"
#include "engine/sound/sound_thread.h"
#include "utilities/logging.h"

namespace qv {

namespace {
// The lookup gives a pointer to the stored shared pointer, or null for an unknown team. The raw
// pointer returned owns nothing, so it is for immediate use only.
const TeamObject* team_object(std::string_view team) {
  const std::shared_ptr<TeamObject>* found = game().teams.find(NID(team));
  return found ? found->get() : nullptr;
}
}  // namespace

bool UnitSpriteContext::has_teams() const { return !game().teams.empty(); }

// An empty result has two causes: the team is unknown, or it is known but sets no palette.
std::optional<NID> UnitSpriteContext::team_map_sprite_palette(std::string_view team) const {
  const TeamObject* object = team_object(team);
  return object ? object->map_sprite_palette : std::nullopt;
}

std::optional<std::string> UnitSpriteContext::team_combat_color(std::string_view team) const {
  const TeamObject* object = team_object(team);
  return object ? std::optional<std::string>(object->combat_color) : std::nullopt;
}

namespace {
// The dispatchers take mutable objects because the effect hooks share their
// argument lists; the questions asked here change nothing.
UnitObject& asked(const UnitObject& unit) { return const_cast<UnitObject&>(unit); }
ItemObject& asked(const ItemObject& item) { return const_cast<ItemObject&>(item); }

// One band of a tint colour, or nothing.
std::optional<int> band(const Value& value) {
  if (!value.is_number()) return std::nullopt;
  const double number = value.as_number();
  // Out-of-range numbers are refused, not clamped, and one bad band makes tint_of reject the whole
  // tint. A fraction inside the range is cut off, so 127.9 becomes 127.
  if (number < 0 || number > 255) return std::nullopt;
  return static_cast<int>(number);
}

// ((r, g, b), period, width, add) as a tint; nothing for any other shape.
std::optional<FlickerTint> tint_of(const Value& answer) {
  // Sizes are checked before any indexing below. The fourth part needs no type check, because it
  // is read only for its truth value.
  if (!answer.is_sequence() || answer.items().size() != 4) return std::nullopt;
  const std::vector<Value>& parts = answer.items();
  if (!parts[0].is_sequence() || parts[0].items().size() != 3 || !parts[1].is_number() || !parts[2].is_number())
    return std::nullopt;
  FlickerTint tint;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::optional<int> value = band(parts[0].items()[i]);
    if (!value) return std::nullopt;
    tint.color[i] = *value;
  }
  // Period and width lose any fraction, so 2.5 is stored as 2.
  tint.period = static_cast<int>(parts[1].as_number());
  tint.width = static_cast<int>(parts[2].as_number());
  tint.add = parts[3].truthy();
  return tint;
}

// Warns once per distinct message: the sprites ask every frame.
void warn_once(const std::string& message) {
  static std::set<std::string> warned;
  // insert reports whether the text was new. The set lasts as long as the program, so a repeated
  // message stays silent from then on.
  if (warned.insert(message).second) QV_WARNING("{}", message);
}
}  // namespace

std::optional<std::string> UnitSpriteContext::change_variant(const UnitObject& unit) const {
  return skill_system::change_variant(asked(unit));
}

std::optional<NID> UnitSpriteContext::change_map_palette(const UnitObject& unit) const {
  return skill_system::change_map_palette(asked(unit));
}

// Each answer is judged by itself, so a malformed one does not cost the unit its other tints, and
// the good ones keep their order. The warning names the unit and the value, so a different unit or
// a different bad answer gets a warning of its own.
std::vector<FlickerTint> UnitSpriteContext::unit_sprite_flicker_tint(const UnitObject& unit) const {
  std::vector<FlickerTint> tints;
  for (const Value& answer : skill_system::unit_sprite_flicker_tint(unit)) {
    if (const std::optional<FlickerTint> tint = tint_of(answer))
      tints.push_back(*tint);
    else
      warn_once(fmt::format("unit_sprite_flicker_tint of unit {}: expected ((r, g, b), period, width, add), got {}",
                            unit.nid, answer.repr()));
  }
  return tints;
}

double UnitSpriteContext::unit_sprite_alpha_tint(const UnitObject& unit) const {
  const Value answer = skill_system::unit_sprite_alpha_tint(asked(unit));
  // An answer that is no number becomes 0, which the sprites treat as opaque.
  return answer.is_number() ? answer.as_number() : 0.0;
}

std::vector<NID> UnitSpriteContext::should_draw_anim(const UnitObject& unit) const {
  std::vector<NID> nids;
  for (const Value& answer : skill_system::should_draw_anim(unit)) nids.push_back(answer.str());
  return nids;
}

// The dispatcher takes pointers, in the order unit, item, current; the skill version below takes
// the current unit first instead.
std::vector<std::string> UnitSpriteContext::item_target_icon(const UnitObject& unit, const ItemObject& item,
                                                             const UnitObject& current) const {
  return item_system::target_icon(&asked(unit), &asked(item), &asked(current));
}

std::vector<std::string> UnitSpriteContext::skill_target_icon(const UnitObject& current, const UnitObject& unit) const {
  return skill_system::target_icon(asked(current), &asked(unit));
}

// An empty state stack gives an empty name, so callers can compare the result without a separate
// check.
std::string UnitSpriteContext::top_state() const { return game().state().current().value_or(""); }

UnitObject* UnitSpriteContext::get_unit(std::string_view nid) const {
  // Only a plain pointer is handed out; the caller gains no share in the unit's ownership.
  return game().get_unit(NID(nid)).get();
}

void UnitSpriteContext::play_sfx(std::string_view name) const { get_sound_thread().play_sfx(name); }

namespace {
// Fills the slot on first use, so whoever calls gets a context that is not null, even if nothing
// was installed before.
std::shared_ptr<UnitSpriteContext>& installed_context() {
  std::shared_ptr<UnitSpriteContext>& context = map_seams().unit_sprite_context;
  if (!context) context = std::make_shared<UnitSpriteContext>();
  return context;
}
}  // namespace

void install_unit_sprite_context(std::shared_ptr<UnitSpriteContext> context) {
  // Null is replaced by a fresh default context, which keeps the slot filled and the dereference
  // in unit_sprite_context valid.
  installed_context() = context ? std::move(context) : std::make_shared<UnitSpriteContext>();
}

// The reference is to whatever is installed now. Fetch it anew after an install, since the earlier
// context may be destroyed by then.
const UnitSpriteContext& unit_sprite_context() { return *installed_context(); }

}  // namespace qv
