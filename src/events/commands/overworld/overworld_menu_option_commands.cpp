// set_overworld_menu_option_enabled and set_overworld_menu_option_visible
// switch a node menu option of any overworld of the registry, shown or
// not; enter_level_from_overworld leaves the shown overworld for a chosen
// level once the event ends.

#include <optional>
#include <string>

#include "engine/game/game_state.h"
#include "engine/objects/overworld/overworld_object.h"
#include "engine/overworld/overworld_manager.h"
#include "engine/overworld/overworld_scene.h"
#include "events/commands/command_conventions.h"
#include "events/commands/event_command_catalog.h"
#include "events/commands/overworld/overworld_command_support.h"
#include "events/commands/overworld/overworld_commands.h"
#include "events/event.h"

namespace qv {
namespace {

enum class OptionFlag { enabled, visible };

// The flags live in the overworld's saved state, so a manager made for the
// named overworld (no cursor, no camera) writes them whether it shows or
// not; the shown party menu reads them the next time it opens.
void set_menu_option(Event& event, const CommandArguments& args, std::string_view command_nid, OptionFlag flag) {
  GameState& game = event.game_state();
  const NID overworld_nid = args.text("overworld_nid");
  const auto* overworld = game.overworld_registry().find(overworld_nid);
  if (!overworld || !*overworld) {
    command_failed(command_nid, "Overworld {} is not in the game", overworld_nid);
    return;
  }
  std::optional<NID> next_level;
  if (const Value level = game.game_vars.get("_next_level_nid"); level.is_string()) next_level = level.as_string();
  OverworldManager manager(event.services(), *overworld, nullptr, next_level);
  const NID node_nid = args.text("overworld_node_nid");
  const NID option_nid = args.text("overworld_node_menu_option");
  const bool setting = args.value("setting").truthy();
  if (flag == OptionFlag::enabled)
    manager.toggle_menu_option_enabled(node_nid, option_nid, setting);
  else
    manager.toggle_menu_option_visible(node_nid, option_nid, setting);
}

void enter_level_from_overworld(Event& event, const CommandArguments& args, const FlagSet&) {
  OverworldScene* scene = shown_overworld_for(event, "enter_level_from_overworld");
  if (!scene) return;
  scene->manager().set_next_level(args.text("level_nid"));
  // The event state leaves for the level once the event has ended.
  event.game_state().level_vars.set("_enter_level", Value(true));
}

}  // namespace

void register_overworld_menu_option_commands(EventCommandCatalog& catalog) {
  catalog.add("set_overworld_menu_option_enabled", [](Event& event, const CommandArguments& args, const FlagSet&) {
    set_menu_option(event, args, "set_overworld_menu_option_enabled", OptionFlag::enabled);
  });
  catalog.add("set_overworld_menu_option_visible", [](Event& event, const CommandArguments& args, const FlagSet&) {
    set_menu_option(event, args, "set_overworld_menu_option_visible", OptionFlag::visible);
  });
  catalog.add("enter_level_from_overworld", enter_level_from_overworld);
}

}  // namespace qv
