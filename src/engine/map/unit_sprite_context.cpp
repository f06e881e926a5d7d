#include "engine/map/unit_sprite_context.h"

#include <utility>

#include "engine/game/game_state.h"
#include "engine/objects/team_object.h"
#include "engine/objects/unit_object.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {
const TeamObject* team_object(std::string_view team) {
  const std::shared_ptr<TeamObject>* found = game().teams.find(NID(team));
  return found ? found->get() : nullptr;
}
}  // namespace

bool UnitSpriteContext::has_teams() const { return !game().teams.empty(); }

std::optional<NID> UnitSpriteContext::team_map_sprite_palette(std::string_view team) const {
  const TeamObject* object = team_object(team);
  return object ? object->map_sprite_palette : std::nullopt;
}

std::optional<std::string> UnitSpriteContext::team_combat_color(std::string_view team) const {
  const TeamObject* object = team_object(team);
  return object ? std::optional<std::string>(object->combat_color) : std::nullopt;
}

std::optional<std::string> UnitSpriteContext::change_variant(const UnitObject& unit) const { return unit.variant; }

std::string UnitSpriteContext::top_state() const { return game().state().current().value_or(""); }

UnitObject* UnitSpriteContext::get_unit(std::string_view nid) const {
  return game().get_unit(NID(nid)).get();
}

void UnitSpriteContext::play_sfx(std::string_view name) const { get_sound_thread().play_sfx(name); }

namespace {
std::shared_ptr<UnitSpriteContext>& installed_context() {
  static std::shared_ptr<UnitSpriteContext> context = std::make_shared<UnitSpriteContext>();
  return context;
}
}  // namespace

void install_unit_sprite_context(std::shared_ptr<UnitSpriteContext> context) {
  installed_context() = context ? std::move(context) : std::make_shared<UnitSpriteContext>();
}

const UnitSpriteContext& unit_sprite_context() { return *installed_context(); }

}  // namespace qv
