#include "startup/startup.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "data/database/database.h"
#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/metadata.h"
#include "data/serialization/project_prefetch.h"
#include "engine/core/driver.h"
#include "engine/core/exception_text.h"
#include "engine/core/logger.h"
#include "engine/core/settings.h"
#include "engine/game/game_state.h"
#include "engine/game/save_slots.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/font_overlay.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/image_prefetch.h"
#include "engine/platform/window.h"
#include "engine/screens/title/title_start_state.h"
#include "events/code_scripts/command_wrappers.h"
#include "startup/wiring.h"
#include "utilities/build_info.h"
#include "utilities/constants.h"
#include "utilities/heap.h"
#include "utilities/logging.h"

#ifndef QV_PYTHON_VERSION
#define QV_PYTHON_VERSION "3"
#endif

namespace fs = std::filesystem;

namespace qv::startup {

namespace {

constexpr std::string_view kProjectSuffix = ".qvproj";
constexpr int kCodegenWidth = 127;

void print_out(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void print_err(const std::string& text) {
  std::fputs(text.c_str(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The file the error box names: the current log file, else the log folder.
std::string log_file_text() {
  if (std::optional<fs::path> file = get_log_fname()) return file->string();
  try {
    return get_log_dir().string();
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

std::string project_base_name(std::string_view entry_name) {
  std::string base(entry_name);
  for (std::size_t at = base.find(kProjectSuffix); at != std::string::npos; at = base.find(kProjectSuffix))
    base.erase(at, kProjectSuffix.size());
  return base;
}

std::vector<std::string> project_entries() {
  // The listing is taken first: playing a project may add files (saves,
  // screenshots) to the working directory.
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (ends_with(name, kProjectSuffix) && project_base_name(name).rfind("autosave", 0) != 0)
      names.push_back(name);
  }
  return names;
}

void find_and_run_project() {
  for (const std::string& name : project_entries()) main(project_base_name(name));
}

namespace {

// The files parsed ahead serve the one loading that follows the start,
// whatever its outcome: a later loading reads the folder as it is then.
struct PrefetchRelease {
  ~PrefetchRelease() { resource_seams().project_prefetch.reset(); }
};

// Every font is read when the window opens: their index files are parsed
// on a worker while the database loads.
void prefetch_font_indexes() {
  std::vector<fs::path> index_files;
  for (const Font& font : resources().fonts) index_files.push_back(font.index_path());
  qv::prefetch_font_indexes(std::move(index_files));
}

// The checks and loading `main` and `test_play` share; answers the game's
// title. `resources_loaded`, when given, runs between the resources and the
// database.
std::string load_project(const std::string& name, void (*resources_loaded)() = nullptr) {
  const PrefetchRelease release_prefetch;
  const std::string entry = name + std::string(kProjectSuffix);
  std::error_code ec;
  if (!fs::exists(entry, ec)) throw std::runtime_error(fmt::format("Could not locate QV project {}", entry));
  const fs::path proj_dir = entry;

  const Metadata metadata = read_project_metadata(proj_dir);
  if (metadata.has_fatal_errors)
    throw std::runtime_error(
        "Fatal errors detected in game. If you are the developer, please validate and then save your game data "
        "before proceeding. Aborting launch.");

  resources().load(proj_dir, metadata.serialization_version);
  prefetch_font_indexes();
  if (resources_loaded) resources_loaded();
  db().load(proj_dir, metadata.serialization_version);

  const Value& title = db().constants.value("title");
  return title.is_string() ? title.as_string() : title.str();
}

void run_frame_loop(const driver::DrawingSetup& drawing) {
  driver::FrameLoopSeams seams;
  seams.reset_counters = drawing.reset_counters;
  seams.overlay_text = font_overlay_text;
  driver::run(game(), std::move(seams));
}

// Parsing the project's JSON files and restoring the resources' catalogs
// need neither the interpreter nor the window: a worker reads the folder
// that the start will play while both start, and the loading takes the
// values and the catalogs from it. A fault of the listing
// is left for the play to report.
void prefetch_first_project() {
  try {
    const std::vector<std::string> entries = project_entries();
    if (entries.empty()) return;
    resource_seams().project_prefetch = std::make_shared<ProjectPrefetch>(
        project_base_name(entries.front()) + std::string(kProjectSuffix), ProjectPrefetch::DEFAULT_BYTES, true);
  } catch (const std::exception&) {
  }
}

// Writes the code-flavoured commands' wrappers under the generator's banner.
void write_wrappers(const std::string& wrappers) {
  const fs::path folder = "generated";
  std::error_code ec;
  fs::create_directories(folder, ec);
  const fs::path file = folder / "event_command_wrappers.py";
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << get_codegen_header() << wrappers;
  if (!out) QV_WARNING("Could not write {}", file.string());
}

// The title's pictures are decoded on a worker while the database loads
// and the window opens.
void prefetch_title_images() { engine::prefetch_images(title_first_frame_images(game().services())); }

// The program's start around a way to play the projects found.
int start_program(void (*play)()) {
  tune_heap();
  prefetch_first_project();
  prefetch_sprite_folder(SpriteDict::ENGINE_FOLDER);
  // The wrappers' text comes from the command table alone: a worker makes
  // both while the interpreter starts (or the start itself, later, when no
  // thread can be had).
  std::future<std::string> wrappers;
  try {
    wrappers = std::async(std::launch::async, &event_command_python_wrappers);
  } catch (const std::system_error&) {
  }
  hold_early_log_lines();
  settings();
  db();
  resources();
  game();
  wire_engine();
  engine::set_on_end([] { save_settings(); });

  if (!create_logger()) {
    engine::terminate();
    return 1;
  }
  std::error_code ec;
  fs::create_directories("saves", ec);
  if (ec) QV_WARNING("Could not create folder saves: {}", ec.message());
  remove_stale_save_temporaries();

  if (!is_editor_engine_built_version())
    write_wrappers(wrappers.valid() ? wrappers.get() : event_command_python_wrappers());

  try {
    play();
  } catch (...) {
    handle_startup_error(std::current_exception());
    return 1;
  }
  return 0;
}

}  // namespace

void main(const std::string& name) {
  const std::string title = load_project(name, &prefetch_title_images);
  const driver::DrawingSetup drawing = drawing_setup();
  driver::start(title, false, drawing);
  game().start_game();
  run_frame_loop(drawing);
}

std::optional<NID> test_play_level() {
  if (db().levels.get("DEBUG")) return NID("DEBUG");
  if (db().levels.begin() == db().levels.end()) return std::nullopt;
  return db().levels.begin()->nid;
}

void test_play(const std::string& name) {
  const std::string title = load_project(name);
  const std::optional<NID> level_nid = test_play_level();
  if (!level_nid)
    throw std::runtime_error(fmt::format("Project {}{} has no level to test-play", name, kProjectSuffix));
  // The author's test play keeps the debug extras (the map menu's "Debug"
  // row, Escape to quit) whatever the shipped settings fallback says; a
  // settings file of the author's own says for itself.
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::path("saves") / "config.ini", ec)) settings().set(setting::debug, 1);
  const driver::DrawingSetup drawing = drawing_setup();
  driver::start(title, true, drawing);
  start_level(*level_nid);
  run_frame_loop(drawing);
}

void find_and_test_play_project() {
  for (const std::string& name : project_entries()) {
    test_play(project_base_name(name));
    return;
  }
  throw std::runtime_error("No QV project folder in the working directory to test-play");
}

void inform_error() {
  print_out("=== === === === === ===");
  print_out("A bug has been encountered.");
  print_out("Please copy this error log and send it to Tovrel!");
  print_out(fmt::format("Or send the file \"{}\" to Tovrel!", log_file_text()));
  print_out("Thank you!");
  print_out("=== === === === === ===");
}

void handle_startup_error(const std::exception_ptr& error) {
  const std::string text = exception_message(error);
  const std::string traceback = exception_traceback(error);
  log_message(LogLevel::Error, "main", text, traceback);
  inform_error();
  print_out(fmt::format("*** Quorvane Engine Version {} on Python {} ***", VERSION, QV_PYTHON_VERSION));
  print_out(fmt::format("Main Crash {}", text));
  engine::time_source().sleep_ms(500);
  print_err(traceback);
  engine::time_source().sleep_ms(500);
  inform_error();
  engine::terminate(true);
}

std::string get_codegen_header() {
  const std::string rule(kCodegenWidth, '#');
  std::string line = "# This file was made by the source generator. Any edit to it will be overwritten.";
  line.resize(kCodegenWidth - 1, ' ');
  line += '#';
  return "\n" + rule + "\n" + line + "\n" + rule + "\n";
}

void generate_all() { write_wrappers(event_command_python_wrappers()); }

int program_start() { return start_program(&find_and_run_project); }

int test_play_start() { return start_program(&find_and_test_play_project); }

}  // namespace qv::startup
