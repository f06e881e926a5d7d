// change_team_palette recolours a team; dump_vars writes the variables to
// "_vars.json" in the log folder for the author and opens it.

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "data/resources/resources.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/objective_event_actions.h"
#include "engine/game/game_state.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/commands/vars_dump.h"
#include "events/event.h"
#include "utilities/file_utils.h"
#include "utilities/logging.h"
#include "utilities/utility_seams.h"

namespace qv {
namespace {

// Two independent event handlers, one for team colours and one for a variable dump, which log a
// problem and return instead of letting it out to the event. An argument that is absent or empty
// becomes nullopt here, which is how the palette handler tells an omitted choice from a made one
// before it passes all three choices to a single action.
std::optional<std::string> given(const CommandArguments& args, std::string_view name) {
  if (!args.contains(name)) return std::nullopt;
  std::string text = args.text(name);
  if (text.empty()) return std::nullopt;
  return text;
}

void change_team_palette(Event& event, const CommandArguments& args, const FlagSet&) {
  GameState& game = event.game_state();
  const std::string team = args.text("team");
  if (!game.teams.contains(team)) {
    QV_ERROR("change_team_palette: {} is not a valid team nid", team);
    return;
  }
  const std::optional<std::string> map_sprite_palette = given(args, "map_sprite_palette");
  // Only a palette that was given is looked up; nullopt skips the check and reaches the action as
  // it is.
  if (map_sprite_palette && !event.services().resources().combat_palettes.contains(*map_sprite_palette)) {
    QV_ERROR("change_team_palette: {} is not a valid combat palette nid", *map_sprite_palette);
    return;
  }
  action::apply(std::make_shared<ChangeTeamPalette>(game, team, map_sprite_palette, given(args, "combat_variant_palette"),
                                                    given(args, "combat_color")));
}

void dump_vars(Event& event, const CommandArguments&, const FlagSet&) {
  // Anything derived from std::exception that is thrown while the text is built, saved or opened
  // ends in the one log line below, and the event goes on.
  try {
    GameState& game = event.game_state();
    const FileManager logs = get_app_data_fman();
    logs.save("_vars.json", dump_vars_json(game.level_vars, game.game_vars), true);
    const auto& opener = utility_seams().file_opener;
    const std::filesystem::path path = logs.get_path("_vars.json");
    // The file is saved before this point because the opener needs it on disk. An opener set in
    // the seams takes the place of startfile, and a false result is thrown so that it is logged
    // like a failed dump.
    if (!(opener ? opener(path) : startfile(path))) throw std::runtime_error("could not open " + path.string());
  } catch (const std::exception& failure) {
    QV_ERROR("dump_vars: Could not dump vars\n{}", failure.what());
  }
}

}  // namespace

void register_palette_and_dump_commands(EventCommandCatalog& catalog) {
  catalog.add("change_team_palette", change_team_palette);
  catalog.add("dump_vars", dump_vars);
}

}  // namespace qv
