// qv_board: starts a level of a project headless and prints its board as
// text, for review without a window.
//
//   qv_board [project folder] <level nid> [--unit NID] [--to X,Y] [--item NID] [--radius N]
//   qv_board [project folder] <level nid> --threat
//   qv_board [project folder] <level nid> --fight A B [--mode M] [--state S] [--script T]
//   qv_board [project folder] <level nid> --ai NID
//
// Without a folder, the first "*.qvproj" folder of the working directory is
// used. Every unit's sight is recorded. The report shows the terrain with a
// legend, the units by team, the aura grid, the valid moves of --unit and its
// path to --to, the reach and valid targets of --unit with its item --item
// and the tiles every enemy of that unit threatens, and then, for the
// CLASSIC, STRICT and HYBRID fog modes in turn
// (fog on, sight radius --radius, default 3), what each team sees and which
// terrain the player knows. Engine log lines go to the standard error
// stream, and so does whatever the engine prints on the standard output.
//
// With --threat the report is instead the level's three threat grids
// (attack, spell, movement) after a reset: per tile the enemies that could
// strike it, cast on it, or reach near it.
//
// With --fight the report is instead a combat of unit A on unit B, A first
// put on a free tile beside B (fight_report.h): --mode sets the hit-roll
// mode, --state the combat stream's state, --script the combat script
// (tokens separated by commas).
//
// With --ai the report is instead the battle AI's decision for unit NID as
// the level starts: every "Choice" line its search weighed, then the
// behaviour it settled on, its goal tile, target tile and item.

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <unistd.h>

#include "common/tool_console.h"
#include "qv_board/fight_report.h"
#include "data/database/database.h"
#include "data/resources/resources.h"
#include "data/serialization/metadata.h"
#include "data/database/ai_prefab.h"
#include "engine/ai/ai_controller.h"
#include "engine/board/game_board.h"
#include "engine/board/line_of_sight.h"
#include "engine/board/target_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/game_state.h"
#include "engine/map/boundary_interface.h"
#include "engine/map/level_view.h"
#include "engine/objects/item_object.h"
#include "engine/objects/level_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/objects/unit_object.h"
#include "engine/pathfinding/path_system.h"
#include "startup/wiring.h"
#include "utilities/logging.h"

namespace fs = std::filesystem;

namespace {

using qv::tools::ConsoleToErrors;
using qv::tools::first_project_folder;

struct Options {
  std::optional<fs::path> project;
  std::string level;
  std::optional<std::string> unit;
  std::optional<qv::Point> to;
  std::optional<std::string> item;
  int radius = 3;
  bool threat = false;
  std::optional<qv::tools::FightOptions> fight;
  std::optional<std::string> ai;
};

std::optional<Options> parse(int argc, char** argv) {
  Options options;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--unit" && has_value) {
      options.unit = argv[++i];
    } else if (arg == "--to" && has_value) {
      int x = 0, y = 0;
      if (std::sscanf(argv[++i], "%d,%d", &x, &y) != 2) return std::nullopt;
      options.to = qv::Point{x, y};
    } else if (arg == "--item" && has_value) {
      options.item = argv[++i];
    } else if (arg == "--radius" && has_value) {
      options.radius = std::atoi(argv[++i]);
    } else if (arg == "--ai" && has_value) {
      options.ai = argv[++i];
    } else if (arg == "--threat") {
      options.threat = true;
    } else if (arg == "--fight" && i + 2 < argc) {
      if (!options.fight) options.fight.emplace();
      options.fight->attacker = argv[++i];
      options.fight->defender = argv[++i];
    } else if ((arg == "--mode" || arg == "--state" || arg == "--script") && has_value) {
      if (!options.fight) options.fight.emplace();
      const std::string value = argv[++i];
      if (arg == "--mode") options.fight->mode = value;
      if (arg == "--script") options.fight->script = qv::tools::split_script(value);
      if (arg == "--state") {
        char* end = nullptr;
        options.fight->state = std::strtoll(value.c_str(), &end, 10);
        if (!end || *end) return std::nullopt;
      }
    } else if (arg.starts_with("--")) {
      return std::nullopt;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() == 1) {
    options.project = first_project_folder();
    options.level = positional[0];
  } else if (positional.size() == 2) {
    options.project = fs::path(positional[0]);
    options.level = positional[1];
  } else {
    return std::nullopt;
  }
  if (!options.project || (options.item && !options.unit)) return std::nullopt;
  if (options.threat && (options.unit || options.item || options.to)) return std::nullopt;
  if (options.fight && (options.fight->attacker.empty() || options.threat || options.unit || options.to))
    return std::nullopt;
  if (options.ai && (options.fight || options.threat || options.unit || options.to)) return std::nullopt;
  return options;
}

// One letter per terrain of the catalog: the first letter of its nid not
// taken yet (upper case first, then lower case), else a digit.
std::map<std::string, char> terrain_letters() {
  std::map<std::string, char> letters;
  std::string used;
  for (const qv::Terrain& terrain : qv::db().terrain) {
    char chosen = 0;
    for (const char c : terrain.nid) {
      if (!std::isalpha(static_cast<unsigned char>(c))) continue;
      for (const char candidate : {static_cast<char>(std::toupper(c)), static_cast<char>(std::tolower(c))})
        if (!chosen && used.find(candidate) == std::string::npos) chosen = candidate;
      if (chosen) break;
    }
    for (char digit = '0'; !chosen && digit <= '9'; ++digit)
      if (used.find(digit) == std::string::npos) chosen = digit;
    if (!chosen) chosen = '?';
    used.push_back(chosen);
    letters[terrain.nid] = chosen;
  }
  return letters;
}

class Report {
 public:
  explicit Report(std::ostream& out) : out_(out), g_(qv::game()) {}

  // A grid of the map, one character per tile from `cell`.
  template <typename Cell>
  void grid(Cell&& cell) {
    const int width = g_.board->width();
    const int height = g_.board->height();
    std::string tens = "    ";
    std::string ones = "    ";
    for (int x = 0; x < width; ++x) {
      tens.push_back(x >= 10 ? static_cast<char>('0' + (x / 10) % 10) : ' ');
      ones.push_back(static_cast<char>('0' + x % 10));
    }
    out_ << tens << '\n' << ones << '\n';
    for (int y = 0; y < height; ++y) {
      out_ << fmt::format("{:>3} ", y);
      for (int x = 0; x < width; ++x) out_ << cell(qv::Point{x, y});
      out_ << '\n';
    }
  }

  char terrain_at(qv::Point pos) {
    const qv::Terrain* terrain = g_.get_terrain(*g_.tilemap(), pos);
    return terrain ? letters_[terrain->nid] : '?';
  }

  void terrain() {
    out_ << "Terrain\n";
    grid([&](qv::Point pos) { return terrain_at(pos); });
    std::vector<std::string> used;
    for (const qv::Terrain& terrain : qv::db().terrain) {
      bool present = false;
      for (int x = 0; x < g_.board->width() && !present; ++x)
        for (int y = 0; y < g_.board->height() && !present; ++y)
          present = g_.get_terrain(*g_.tilemap(), {x, y}) == &terrain;
      if (present) used.push_back(fmt::format("{} {}", letters_[terrain.nid], terrain.nid));
    }
    out_ << "Legend: " << fmt::format("{}", fmt::join(used, ", ")) << "\n\n";
  }

  void units() {
    out_ << "Units (by team)\n";
    std::map<std::string, char> team_marks;
    std::vector<std::string> lines;
    char next = '1';
    for (const qv::Team& team : qv::db().teams) {
      team_marks[team.nid] = next;
      std::vector<std::string> names;
      for (const auto& unit : g_.units())
        if (unit->team == team.nid && unit->position)
          names.push_back(fmt::format("{} ({}, {})", unit->nid, unit->position->x, unit->position->y));
      lines.push_back(fmt::format("{} {}: {}", next, team.nid, names.empty() ? "-" : fmt::format("{}", fmt::join(names, ", "))));
      next = next == '9' ? 'a' : static_cast<char>(next + 1);
    }
    grid([&](qv::Point pos) {
      const qv::UnitObject* unit = g_.board->get_unit(pos);
      if (!unit) return '.';
      const auto mark = team_marks.find(unit->team);
      return mark == team_marks.end() ? '?' : mark->second;
    });
    for (const std::string& line : lines) out_ << line << '\n';
    out_ << '\n';
  }

  // The board's aura grid: each tile marked with the aura covering it.
  void auras() {
    std::map<qv::UID, char> marks;
    std::vector<std::string> lines;
    char next = 'A';
    for (const auto& unit : g_.units()) {
      if (!unit->position) continue;
      for (const auto& skill : unit->all_skills()) {
        if (!skill->subskill || !skill->has_component("aura")) continue;
        const qv::SkillComponent* target = skill->component("aura_target");
        marks[skill->subskill->uid] = next;
        lines.push_back(fmt::format("{} {} of {} ({}, {}): {} to {}, {} tiles", next, skill->nid, unit->nid,
                                    unit->position->x, unit->position->y, skill->subskill->nid,
                                    target ? target->value().str() : "nobody",
                                    g_.board->get_aura_positions(*skill->subskill).size()));
        next = next == 'Z' ? 'Z' : static_cast<char>(next + 1);
      }
    }
    if (lines.empty()) {
      out_ << "Auras: none\n\n";
      return;
    }
    out_ << "Auras\n";
    grid([&](qv::Point pos) {
      const auto& entries = g_.board->get_auras(pos);
      if (entries.empty()) return '.';
      if (entries.size() > 1) return '*';
      const auto mark = marks.find(entries.begin()->first);
      return mark == marks.end() ? '?' : mark->second;
    });
    for (const std::string& line : lines) out_ << line << '\n';
    out_ << "Legend: . no aura, * several auras\n\n";
  }

  void moves(qv::UnitObject& unit, std::optional<qv::Point> to) {
    const std::set<qv::Point> valid = g_.path_system->get_valid_moves(unit);
    std::vector<qv::Point> path;
    if (to) path = g_.path_system->get_path(unit, *to);
    out_ << fmt::format("Moves of {} from ({}, {}), movement {}\n", unit.nid, unit.position->x, unit.position->y,
                        unit.movement_left());
    grid([&](qv::Point pos) {
      if (pos == *unit.position) return '@';
      if (std::find(path.begin(), path.end(), pos) != path.end()) return '+';
      if (valid.contains(pos)) return '*';
      return '.';
    });
    out_ << "Legend: @ the unit, * valid move, + path\n";
    if (to) {
      std::vector<std::string> tiles;
      for (const qv::Point p : path) tiles.push_back(fmt::format("({}, {})", p.x, p.y));
      out_ << fmt::format("Path to ({}, {}): {}\n", to->x, to->y,
                          tiles.empty() ? std::string("none") : fmt::format("{}", fmt::join(tiles, " <- ")));
    }
    out_ << '\n';
  }

  void reach(qv::UnitObject& unit, qv::ItemObject& item) {
    qv::TargetSystem& targets = *g_.target_system;
    const std::set<qv::Point> reach = targets.get_attackable_positions(unit, &item);
    const std::set<qv::Point> valid = targets.get_valid_targets(unit, item);
    out_ << fmt::format("Reach of {} with {}\n", unit.nid, item.nid);
    grid([&](qv::Point pos) {
      if (pos == *unit.position) return '@';
      if (valid.contains(pos)) return 'x';
      if (reach.contains(pos)) return '*';
      return '.';
    });
    out_ << "Legend: @ the unit, * in reach, x valid target\n\n";
  }

  // Every tile an enemy of the unit could strike with a weapon after
  // moving (full movement), as the threat display shows it.
  void threat(qv::UnitObject& unit) {
    std::set<qv::Point> threatened;
    std::vector<std::string> enemies;
    for (const auto& other : g_.get_all_units()) {
      if (!qv::truthy(qv::skill_system::check_enemy(unit, other.get()))) continue;
      enemies.push_back(other->nid);
      const std::set<qv::Point> moves = g_.path_system->get_valid_moves(*other, {.force = true});
      const std::set<qv::Point> tiles = g_.target_system->get_all_attackable_positions_weapons(*other, moves, true);
      threatened.insert(tiles.begin(), tiles.end());
    }
    out_ << fmt::format("Threat of the enemies of {}: {}\n", unit.nid,
                        enemies.empty() ? std::string("-") : fmt::format("{}", fmt::join(enemies, ", ")));
    grid([&](qv::Point pos) { return threatened.contains(pos) ? '!' : '.'; });
    out_ << "Legend: ! threatened\n\n";
  }

  void threat_grids(qv::BoundaryInterface& boundary) {
    boundary.reset();
    for (const auto& [mode, name] : {std::pair{qv::GridKind::attack, "attack"}, std::pair{qv::GridKind::spell, "spell"},
                                     std::pair{qv::GridKind::movement, "movement"}})
      out_ << "Threat grid " << name << '\n' << boundary.grid_text(mode) << '\n';
  }

  void fog(qv::FogOfWarType mode, const char* name, int radius) {
    g_.level_vars.set("_fog_of_war", true);
    g_.level_vars.set("_fog_of_war_type", static_cast<int>(mode));
    g_.level_vars.set("_fog_of_war_radius", radius);
    rebuild_board();
    out_ << fmt::format("Fog {} (radius {})\n", name, radius);
    for (const qv::Team& team : qv::db().teams) {
      out_ << "Vision of " << team.nid << '\n';
      grid([&](qv::Point pos) { return g_.board->in_vision(pos, team.nid) ? 'o' : '.'; });
    }
    out_ << "Terrain the player knows\n";
    grid([&](qv::Point pos) { return g_.board->terrain_known(pos, g_.board->in_vision(pos)) ? terrain_at(pos) : '#'; });
    out_ << "Legend: o seen, . unseen, # unknown terrain\n\n";
  }

  // A new board for the level as it stands, with its fog and vision
  // regions, its units and their sight.
  void rebuild_board() {
    g_.set_up_game_board(*g_.tilemap());
    for (const auto& region : g_.level()->regions) {
      if (region->region_type == qv::RegionType::FOG) g_.board->add_fog_region(*region);
      if (region->region_type == qv::RegionType::VISION) g_.board->add_vision_region(*region);
    }
    for (const auto& unit : g_.units())
      if (unit->position) g_.board->set_unit(*unit->position, *unit);
    record_sight();
  }

  void record_sight() {
    for (const auto& unit : g_.units())
      if (unit->position)
        g_.board->update_fow(unit->position, *unit,
                             qv::sight_bonus(*unit) + g_.board->get_fog_of_war_radius(unit->team));
  }

 private:
  std::ostream& out_;
  qv::GameState& g_;
  std::map<std::string, char> letters_ = terrain_letters();
};

}  // namespace

// The AI's decision for one unit, with every candidate its search weighed.
static bool report_ai(std::ostream& out, qv::GameState& g, const std::string& nid) {
  const std::shared_ptr<qv::UnitObject> unit = g.get_unit(nid);
  if (!unit || !unit->position) {
    std::fprintf(stderr, "qv_board: unit %s is not on the map\n", nid.c_str());
    return false;
  }
  std::vector<std::string> lines;
  qv::LogSink previous = qv::set_log_sink([&](const qv::LogRecord& record) {
    const std::string_view message = record.message;
    if (message.starts_with("Choice ") || message.starts_with("AI group") || message == "Widening search!")
      lines.emplace_back(message);
  });
  qv::AIController ai(g);
  ai.load_unit(unit);
  while (!ai.think()) {
  }
  qv::set_log_sink(std::move(previous));
  out << fmt::format("AI of {} ({}) at ({}, {})\n", unit->nid, unit->get_ai().value_or("no AI"), unit->position->x,
                     unit->position->y);
  for (const std::string& line : lines) out << line << '\n';
  const auto tile = [](std::optional<qv::Point> p) {
    return p ? fmt::format("({}, {})", p->x, p->y) : std::string("--");
  };
  const qv::AIBehaviour* behaviour = ai.get_behaviour();
  out << fmt::format("Decision: {}; behaviour {}; goal {}; target {}; item {}\n",
                     ai.did_something ? "acts" : "does nothing",
                     behaviour ? behaviour->action + " " + behaviour->target : std::string("--"),
                     tile(ai.goal_position), tile(ai.goal_target),
                     ai.goal_item ? ai.goal_item->name : std::string("--"));
  return true;
}

int main(int argc, char** argv) {
  const std::optional<Options> options = parse(argc, argv);
  if (!options) {
    std::fprintf(stderr,
                 "usage: %s [project folder] <level nid> [--unit NID] [--to X,Y] [--item NID] [--radius N]\n"
                 "       %s [project folder] <level nid> --threat\n"
                 "       %s [project folder] <level nid> --fight A B [--mode M] [--state S] [--script T]\n"
                 "       %s [project folder] <level nid> --ai NID\n"
                 "       (--item needs --unit)\n",
                 argv[0], argv[0], argv[0], argv[0]);
    return 2;
  }
  ConsoleToErrors console;
  qv::set_log_sink([](const qv::LogRecord& record) {
    if (record.level >= qv::LogLevel::Warning) std::cerr << record.message << '\n';
  });
  try {
    const qv::Metadata metadata = qv::read_project_metadata(*options->project);
    // Wired as at start-up: the engine's component classes, the project's
    // own through the script bridge, the real controllers.
    qv::startup::wire_engine();
    qv::resources().load(*options->project, metadata.serialization_version);
    qv::db().load(*options->project, metadata.serialization_version);
    qv::GameState& g = qv::game();
    g.build_new();
    if (!qv::db().levels.get(options->level)) {
      std::fprintf(stderr, "qv_board: the project has no level %s\n", options->level.c_str());
      return 1;
    }
    g.start_level(options->level);
    if (!g.board) {
      std::fprintf(stderr, "qv_board: level %s did not start\n", options->level.c_str());
      return 1;
    }
    qv::UnitObject* unit = nullptr;
    if (options->unit) {
      unit = g.get_unit(*options->unit).get();
      if (!unit || !unit->position) {
        std::fprintf(stderr, "qv_board: unit %s is not on the map\n", options->unit->c_str());
        return 1;
      }
    }

    qv::ItemObject* item = nullptr;
    if (options->item) {
      for (const auto& held : unit->items)
        if (held->nid == *options->item && !item) item = held.get();
      if (!item) {
        std::fprintf(stderr, "qv_board: unit %s carries no item %s\n", unit->nid.c_str(), options->item->c_str());
        return 1;
      }
    }

    std::ostringstream out;
    if (options->fight) {
      out << fmt::format("Level {} \"{}\"\n", g.level()->nid, g.level()->name);
      if (!qv::tools::report_fight(out, *options->fight)) return 1;
      if (!console.write_report(out.str())) {
        std::fprintf(stderr, "qv_board: could not write the standard output\n");
        return 1;
      }
      return 0;
    }
    if (options->ai) {
      out << fmt::format("Level {} \"{}\"\n", g.level()->nid, g.level()->name);
      if (!report_ai(out, g, *options->ai)) return 1;
      if (!console.write_report(out.str())) {
        std::fprintf(stderr, "qv_board: could not write the standard output\n");
        return 1;
      }
      return 0;
    }
    Report report(out);
    report.record_sight();
    if (options->threat) {
      qv::LevelView* view = g.level_view();
      qv::BoundaryInterface* boundary = view ? view->boundary() : nullptr;
      if (!boundary) {
        std::fprintf(stderr, "qv_board: the level has no threat grids\n");
        return 1;
      }
      out << fmt::format("Level {} \"{}\" threat grids after reset\n\n", g.level()->nid, g.level()->name);
      report.threat_grids(*boundary);
      if (!console.write_report(out.str())) {
        std::fprintf(stderr, "qv_board: could not write the standard output\n");
        return 1;
      }
      return 0;
    }
    out << fmt::format("Level {} \"{}\" on {} ({}x{})\n\n", g.level()->nid, g.level()->name, g.tilemap()->nid,
                       g.board->width(), g.board->height());
    report.terrain();
    report.units();
    report.auras();
    if (unit) report.moves(*unit, options->to);
    if (item) {
      report.reach(*unit, *item);
      report.threat(*unit);
    }
    report.fog(qv::FogOfWarType::CLASSIC, "CLASSIC", options->radius);
    report.fog(qv::FogOfWarType::STRICT, "STRICT", options->radius);
    report.fog(qv::FogOfWarType::HYBRID, "HYBRID", options->radius);
    if (!console.write_report(out.str())) {
      std::fprintf(stderr, "qv_board: could not write the standard output\n");
      return 1;
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "qv_board: %s\n", error.what());
    return 1;
  }
}
