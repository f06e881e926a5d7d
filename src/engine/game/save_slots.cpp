/*
 * Keeps saves as pairs of files, a state file and a summary beside it, and moves them between disk
 * and the running game. Saving turns the game into bytes on the calling side, then hands a
 * self-contained job to the save writer, which writes the pair and its restart and preload copies.
 * Listing builds a slot per summary, and a slot reads and checks the whole state at once, keeping
 * the checked result. Loading takes that result if the file's time and size still match, and
 * otherwise reads and checks again. The slot lists are shared statics, made on first use and
 * refreshed only on request.
 */
#include "engine/game/save_slots.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <system_error>

#include "data/database/database.h"
#include "data/serialization/file_names.h"
#include "engine/core/settings.h"
#include "engine/core/state.h"
#include "engine/core/state_machine.h"
#include "engine/game/cross_save_checkpoint.h"
#include "engine/game/game_save.h"
#include "engine/game/game_state.h"
#include "engine/game/save_check.h"
#include "engine/game/save_writer.h"
#include "utilities/file_utils.h"
#include "utilities/logging.h"
#include "utilities/save_format.h"

namespace qv {

namespace fs = std::filesystem;

namespace {

const fs::path kSaveFolder = "saves";

// The project's game nid, when it can name a file; "QV" otherwise.
std::string game_nid() {
  const Value& nid = db().constants.value("game_nid");
  if (nid.is_string() && is_plain_file_name(nid.as_string())) return nid.as_string();
  QV_ERROR("The constant game_nid {} cannot name a save file; saves are named after \"QV\"", nid.repr());
  return "QV";
}

// The stem "QV-0" gives "saves/QV-0.p", and meta_of then gives "saves/QV-0.pmeta".
fs::path state_file(const std::string& stem) { return kSaveFolder / (stem + ".p"); }
fs::path meta_of(const fs::path& state) { return fs::path(state.string() + "meta"); }

// The error_code form does not throw, so a path that cannot be examined counts as absent.
bool file_exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(path, error);
}

void remove_if_exists(const fs::path& path) {
  std::error_code error;
  if (fs::remove(path, error)) QV_INFO("Deleted {}", path.string());
}

// Copies through a temporary sibling, as every write does.
void copy_file_whole(const fs::path& from, const fs::path& to) { write_file_atomically(to, read_whole_file(from)); }

// The state goes first and the summary last. SaveSlot::read looks for the summary first, so a new
// pair cut short between the two reads as an empty slot, not a damaged one.
void copy_pair(const fs::path& from_state, const fs::path& to_state) {
  copy_file_whole(from_state, to_state);
  copy_file_whole(meta_of(from_state), meta_of(to_state));
}

// The report for a state that cannot be written: every entry (down into
// nested dictionaries), then each top-level entry that fails on its own.
void log_entries(const Value& dict) {
  // Only values that are not dictionaries are logged, each under its innermost key; a list is
  // logged whole.
  for (const auto& [key, value] : dict.as_dict().entries) {
    if (value.is_dict()) {
      log_entries(value);
      continue;
    }
    QV_ERROR("{0} : {1} ({2})", key.str(), value.repr(), value.type_name());
  }
}

void report_unwritable(const Value& state, const SaveTypes& types, const std::string& error) {
  QV_ERROR("The save cannot be written: {}", error);
  log_entries(state);
  QV_ERROR("{}", error);
  // Each top-level value is tested by itself, so every entry that fails is reported, not just the
  // one that stopped the write.
  for (const auto& [key, value] : state.as_dict().entries) {
    const SerializeCheck check = can_serialize(value, types);
    if (check) continue;
    QV_ERROR("{}", check.message());
    QV_ERROR("The offending object is in {}", key.str());
    QV_ERROR("{}", value.repr());
  }
}

// The next free preload number of the level: "0", else the smallest from 1
// whose file does not exist.
std::string next_preload_number(const std::string& prefix) {
  // Holds the text after the last dash of each matching stem: "QV-preload-3-0.p" adds "0". Asking
  // for the extension ".p" leaves out the ".pmeta" twin.
  std::set<std::string> taken;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(kSaveFolder, error)) {
    const std::string file = entry.path().filename().string();
    if (file.rfind(prefix, 0) != 0 || entry.path().extension() != ".p") continue;
    const std::string stem = entry.path().stem().string();
    taken.insert(stem.substr(stem.rfind('-') + 1));
  }
  if (!taken.contains("0")) return "0";
  // With "0", "1" and "3" taken this returns "2". The set is finite, so the loop ends.
  for (int n = 1;; ++n)
    if (!taken.contains(std::to_string(n))) return std::to_string(n);
}

// What the writer thread does with one save.
struct SaveJob {
  // The job owns bytes and copies and holds no reference to the game, so the game may go on
  // changing while the job waits or runs.
  std::string state_bytes;
  std::string summary_bytes;
  std::string kind;
  // The game's current slot before this save; it tells from where a restart copy is carried over.
  std::optional<int> old_slot;
  std::optional<int> slot;
  std::optional<std::string> forced_location;
  std::optional<std::string> name;
  std::string game_nid;
  // The level of the summary, when a "start" save may copy it as a preload.
  std::optional<std::string> preload_level;

  // A name wins over a forced location, and that wins over the slot number. suspend_game refuses a
  // save with none of the three, so the fallback to 0 is not reached from there.
  void operator()() const {
    fs::path state;
    if (name)
      state = state_file(*name);
    else if (forced_location)
      state = state_file(game_nid + "-" + *forced_location);
    else
      state = state_file(fmt::format("{}-{}", game_nid, slot.value_or(0)));
    QV_INFO("Saving to {}", state.string());
    std::error_code error;
    fs::create_directories(kSaveFolder, error);
    write_file_atomically(state, state_bytes);
    write_file_atomically(meta_of(state), summary_bytes);

    // Slot saves keep a restart pair for their level. A "start" save becomes its own restart. A
    // later save into another slot brings the restart along: going from slot 0 to slot 2 copies
    // "QV-restart0" over "QV-restart2". Staying in the same slot needs no copy.
    if (!name && !forced_location && slot) {
      const fs::path restart = state_file(fmt::format("{}-restart{}", game_nid, *slot));
      if (kind == "start") {
        if (state != restart) copy_pair(state, restart);
      } else if (old_slot) {
        const fs::path old_restart = state_file(fmt::format("{}-restart{}", game_nid, *old_slot));
        if (old_restart != restart && file_exists(old_restart)) copy_pair(old_restart, restart);
      }
    }
    // This stands outside the slot test, so a named "start" save makes a preload copy too. Each
    // copy takes a free number, so earlier preloads are not overwritten.
    if (kind == "start" && preload_level) {
      const std::string prefix = fmt::format("{}-preload-{}-", game_nid, *preload_level);
      copy_pair(state, state_file(prefix + next_preload_number(prefix)));
    }
  }
};

// Anything but text, such as the empty value stored when a save has no display name, becomes
// nullopt.
std::optional<std::string> text_of(const Value& value) {
  return value.is_string() ? std::optional<std::string>(value.as_string()) : std::nullopt;
}

}  // namespace

// --- SaveSlot ---

SaveSlot::SaveSlot(fs::path meta, std::optional<int> index)
    : idx(index), meta_loc(std::move(meta)), save_loc(meta_loc.string().substr(0, meta_loc.string().size() - 4)) {
  // The path must end in "meta": save_loc is the same text without its last four characters, so
  // "saves/QV-0.pmeta" gives "saves/QV-0.p". It is built from meta_loc, which the class must
  // therefore declare before save_loc.
  read();
}

// Can be called again to refresh the slot, so the fields start from their defaults. Without a
// summary file the slot stays "--NO DATA--" and is not damaged. With one, a bad summary or a bad
// state both end in fault and damaged.
void SaveSlot::read() {
  name = "--NO DATA--";
  playtime = realtime = 0;
  kind.reset();
  mode.reset();
  display_name.reset();
  damaged = false;
  fault.clear();
  if (!file_exists(meta_loc)) return;
  const SaveTypes& types = game().save_types();
  Value summary;
  try {
    summary = read_save_file(meta_loc, types);
  } catch (const std::exception& error) {
    fault = fmt::format("{}: {}", meta_loc.string(), error.what());
  }
  if (fault.empty()) {
    if (std::string problem = check_summary_dict(summary); !problem.empty()) {
      fault = fmt::format("{}: {}", meta_loc.string(), problem);
    } else {
      name = summary.get("level_title").str();
      // The summary check asks only that the keys are there as far as its contract says, so a
      // playtime or realtime of another type counts as 0 here.
      playtime = summary.get("playtime").is_number() ? summary.get("playtime").as_number() : 0;
      realtime = summary.get("realtime").is_number() ? summary.get("realtime").as_number() : 0;
      kind = text_of(summary.get("kind"));
      mode = text_of(summary.get("mode"));
      display_name = text_of(summary.get("disp"));
    }
  }
  // The earlier state is let go before the new one is read, so this slot does not hold two whole
  // states at once, and a failed check leaves none behind.
  checked_state_.reset();
  if (fault.empty()) {
    try {
      std::error_code unknown;
      // Time and size are taken before the file is read. If the file is replaced during the read,
      // they no longer match it, and take_checked_state turns the result down.
      const fs::file_time_type stamp = fs::last_write_time(save_loc, unknown);
      const std::uintmax_t size = fs::file_size(save_loc, unknown);
      auto checked = std::make_shared<CheckedSave>(check_save(read_save_file(save_loc, types)));
      if (!checked->loadable()) {
        fault = fmt::format("{}: {}", save_loc.string(), checked->fault);
      } else {
        checked_state_ = std::move(checked);
        checked_stamp_ = stamp;
        checked_size_ = size;
      }
    } catch (const std::exception& error) {
      fault = fmt::format("{}: {}", save_loc.string(), error.what());
    }
  }
  // When only the state is bad, the title and times read from the summary stay, so the slot can
  // still be listed by name.
  if (!fault.empty()) {
    damaged = true;
    QV_ERROR("Damaged save: {}", fault);
  }
}

// Gives the checked state away once; later calls return null until read() runs again. Null tells
// the caller to read and check the file itself.
std::shared_ptr<CheckedSave> SaveSlot::take_checked_state() {
  std::shared_ptr<CheckedSave> checked = std::move(checked_state_);
  checked_state_.reset();
  if (!checked) return nullptr;
  std::error_code unknown;
  // Each call sets or clears the error code, so it is tested after each of them. A file that is
  // gone or cannot be examined counts as changed.
  const bool unchanged = fs::last_write_time(save_loc, unknown) == checked_stamp_ && !unknown &&
                         fs::file_size(save_loc, unknown) == checked_size_ && !unknown;
  return unchanged ? checked : nullptr;
}

// A display name comes before everything else, then the turn number of a "turn_change" save, then
// the kind in debug mode, then the plain title.
std::string SaveSlot::get_name() const {
  if (display_name) return *display_name;
  if (kind == "turn_change") {
    // Finds the last run of digits in the path: "saves/QV-turn_change-3-12.pmeta" gives "12".
    static const std::regex last_digits(R"((\d+)\D*$)");
    std::smatch match;
    const std::string path = meta_loc.string();
    if (std::regex_search(path, match, last_digits)) return fmt::format("{} - Turn {}", name, match[1].str());
  }
  if (kind && settings().is_on(setting::debug)) return fmt::format("{} - {}", name, *kind);
  return name;
}

std::string SaveSlot::str() const { return fmt::format("{}: {}", idx.value_or(0), get_name()); }

// --- Module state ---

fs::path SUSPEND_LOC() { return meta_of(state_file(game_nid() + "-suspend")); }

namespace {

// The slot lists, made when first asked for: listing reads and checks every
// state file, so nothing lists them only to look at them.
std::optional<std::vector<SaveSlot>>& listed_saves() {
  // An unset optional means not listed yet, which differs from a list that was read and is empty.
  static std::optional<std::vector<SaveSlot>> slots;
  return slots;
}

std::optional<std::vector<SaveSlot>>& listed_restarts() {
  static std::optional<std::vector<SaveSlot>> slots;
  return slots;
}

}  // namespace

// The reference points into the shared list. check_save_slots destroys that list, so neither the
// reference nor a slot inside it may be held across that call.
std::vector<SaveSlot>& SAVE_SLOTS() {
  std::optional<std::vector<SaveSlot>>& slots = listed_saves();
  if (!slots) slots = load_saves();
  return *slots;
}

std::vector<SaveSlot>& RESTART_SLOTS() {
  std::optional<std::vector<SaveSlot>>& slots = listed_restarts();
  if (!slots) slots = load_restarts();
  return *slots;
}

// Every index gets a slot, whether or not its files exist, so a slot's position equals its idx.
std::vector<SaveSlot> load_saves() {
  std::vector<SaveSlot> slots;
  const std::string nid = game_nid();
  for (int n = 0; n < num_save_slots(); ++n) slots.emplace_back(meta_of(state_file(fmt::format("{}-{}", nid, n))), n);
  return slots;
}

// A restart carries the index of the slot it belongs to, so check_save_slot refreshes both and
// loading a restart makes that slot current.
std::vector<SaveSlot> load_restarts() {
  std::vector<SaveSlot> slots;
  const std::string nid = game_nid();
  for (int n = 0; n < num_save_slots(); ++n)
    slots.emplace_back(meta_of(state_file(fmt::format("{}-restart{}", nid, n))), n);
  return slots;
}

void check_save_slots() {
  // Each list is read once, the old one let go first: a slot's checked
  // state may hold a whole large save.
  listed_saves().reset();
  listed_saves() = load_saves();
  listed_restarts().reset();
  listed_restarts() = load_restarts();
}

// A list not made yet is skipped, as its first use will read the files anyway.
void check_save_slot(int index) {
  for (std::optional<std::vector<SaveSlot>>* slots : {&listed_saves(), &listed_restarts()})
    if (*slots)
      for (SaveSlot& slot : **slots)
        if (slot.idx == index) slot.read();
}

// Builds a fresh list on each call and checks every state in it. All these slots have index 0, so
// loading one makes slot 0 the current slot.
std::vector<SaveSlot> get_all_saves() {
  std::vector<SaveSlot> slots;
  const std::string prefix = game_nid() + "-turn_change-";
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(kSaveFolder, error)) {
    const std::string file = entry.path().filename().string();
    if (file.rfind(prefix, 0) == 0 && entry.path().extension() == ".pmeta") slots.emplace_back(entry.path(), 0);
  }
  // The highest realtime comes first, and equal ones keep the order in which the folder gave them.
  std::stable_sort(slots.begin(), slots.end(), [](const SaveSlot& a, const SaveSlot& b) { return a.realtime > b.realtime; });
  return slots;
}

// The two lists run parallel, names and colours. A slot with no mode, or one the project does not
// know, gets "green".
std::pair<std::vector<std::string>, std::vector<std::string>> get_save_title(const std::vector<SaveSlot>& save_slots) {
  std::pair<std::vector<std::string>, std::vector<std::string>> out;
  for (const SaveSlot& slot : save_slots) {
    out.first.push_back(slot.get_name());
    const DifficultyModePrefab* mode = slot.mode ? db().difficulty_modes.get(*slot.mode) : nullptr;
    out.second.push_back(mode ? mode->color : "green");
  }
  return out;
}

// --- Saving and loading ---

bool suspend_game(GameState& game, const std::string& kind, std::optional<int> slot,
                  const std::optional<std::string>& name, const std::optional<std::string>& display_name,
                  const Value* stack_override) {
  QV_DEBUG("Suspending game...");
  cross_save_checkpoint();
  if (name && !is_plain_file_name(*name)) {
    QV_ERROR("Save name {} cannot name a file in saves; nothing is saved", *name);
    return false;
  }
  auto [state, summary] = game.save();
  // The override replaces the saved screen stack in the written state only; the running game's
  // stack is left as it is.
  if (stack_override) state.set_item(Value("state"), *stack_override);
  const Value stack = stack_override ? *stack_override : game.state().save();
  // The stack value needs at least two items, which are logged here.
  QV_DEBUG("Suspend state: {}", stack.items().at(0).repr());
  QV_DEBUG("Suspend temp state: {}", stack.items().at(1).repr());
  summary.set_item(Value("kind"), Value(kind));
  summary.set_item(Value("time"), Value(DateTime::now()));
  summary.set_item(Value("disp"), display_name ? Value(*display_name) : Value());

  if (!slot && !name && kind != "suspend") {
    QV_ERROR("A {} save names no slot and no file; nothing is saved", kind);
    return false;
  }
  SaveJob job;
  job.kind = kind;
  // Must be read before current_save_slot changes below, or the job would see old and new slot as
  // equal and carry no restart over.
  job.old_slot = game.current_save_slot;
  job.slot = slot;
  if (kind == "suspend") job.forced_location = "suspend";
  job.name = name;
  job.game_nid = game_nid();
  if (kind == "start") {
    const Value level = summary.get("level_nid");
    if (!level.is_string())
      QV_WARNING("A start save between levels with no next level makes no preload copy");
    else if (!is_plain_file_name(level.as_string()))
      QV_ERROR("Level nid {} cannot name a preload file; no preload copy is made", level.as_string());
    else
      job.preload_level = level.as_string();
  }
  const SaveTypes& types = game.save_types();
  try {
    // The bytes are made here and not in the job, so a value that cannot be written is still
    // reported to the caller, and nothing on disk has changed by then.
    job.state_bytes = write_save_bytes(state, types);
  } catch (const SaveFormatError& error) {
    report_unwritable(state, types, error.what());
    return false;
  }
  try {
    job.summary_bytes = write_save_bytes(summary, types);
  } catch (const SaveFormatError& error) {
    QV_ERROR("The save summary cannot be written: {}", error.what());
    return false;
  }
  // Reached only once both parts are bytes, so a refused save leaves the current slot alone. A
  // save without a slot does not change it either.
  if (slot) game.current_save_slot = slot;
  save_writer().submit(std::move(job));
  // True means the job was handed over, not that its files were written.
  return true;
}

bool load_game(GameState& game, SaveSlot& save_slot, StackOnLoad stack) {
  QV_INFO("Loading from {}", save_slot.save_loc.string());
  // Taken before the loop below, because save_slot may itself be in one of the lists and would
  // lose its checked state there.
  std::shared_ptr<CheckedSave> kept = save_slot.take_checked_state();
  // Slots listed earlier hold whole states: they are not kept past a load.
  // Lists not made yet are left unmade, or making them would read every
  // state file, the one being loaded included, only to drop it.
  for (auto* slots : {&listed_saves(), &listed_restarts()})
    if (*slots)
      for (SaveSlot& listed : **slots) listed.take_checked_state();
  CheckedSave checked;
  if (kept) {
    checked = std::move(*kept);
    kept.reset();
  } else {
    // Used when the slot had no state left to give or the file has changed since. A read that
    // throws becomes a fault like any other.
    try {
      checked = check_save(read_save_file(save_slot.save_loc, game.save_types()));
    } catch (const std::exception& error) {
      checked.fault = error.what();
    }
  }
  // A refusal here comes before the game is touched, so the running game and its screens stay as
  // they were.
  if (!checked.loadable()) {
    save_slot.damaged = true;
    save_slot.fault = fmt::format("{}: {}", save_slot.save_loc.string(), checked.fault);
    QV_ERROR("Cannot load {}", save_slot.fault);
    return false;
  }
  checked.repairs.write(save_slot.save_loc.string());
  // The screens that asked are taken off without running a hook; the saved
  // stack then replaces them or goes on top of them.
  std::vector<std::shared_ptr<State>> asking = game.state().take_stack();
  game.build_new();
  try {
    game.load(std::move(checked.state));
  } catch (const std::exception& error) {
    // The check passes only what the load reads; should the load fail all
    // the same, the game is left new and the asking screens come back.
    save_slot.fault = fmt::format("{}: {}", save_slot.save_loc.string(), error.what());
    QV_ERROR("Cannot load {}", save_slot.fault);
    game.build_new();
    // Whatever stack is there now is thrown away, so that only the asking screens remain.
    game.state().take_stack();
    game.state().put_beneath(std::move(asking));
    return false;
  }
  // With any other choice the asking screens are dropped when this function returns.
  if (stack == StackOnLoad::kept_beneath) game.state().put_beneath(std::move(asking));
  // A slot without an index clears the current slot, and delete_save then needs a number.
  game.current_save_slot = save_slot.idx;
  set_next_uids(game);
  return true;
}

// --- Deleting ---

void remove_stale_save_temporaries() {
  // Every regular ".tmp" file in the folder is taken as left over, so this must not run while a
  // save is being written. The paths are collected first so that nothing is deleted during the
  // folder walk.
  std::error_code error;
  std::vector<fs::path> stale;
  for (const auto& entry : fs::directory_iterator(kSaveFolder, error))
    if (entry.path().extension() == ".tmp" && entry.is_regular_file(error)) stale.push_back(entry.path());
  for (const fs::path& path : stale) {
    if (fs::remove(path, error))
      QV_WARNING("Removed {}, left behind by a save that did not finish", path.string());
    else if (error)
      QV_WARNING("Could not remove {}: {}", path.string(), error.message());
  }
}

void remove_suspend() {
  // Debug mode keeps the suspend save; delete_suspend removes it in either mode. Both delete only
  // the summary, which is enough for SaveSlot::read to see an empty slot.
  if (settings().is_on(setting::debug)) return;
  remove_if_exists(SUSPEND_LOC());
}

// A constant that is not a number gives 3, and a fraction is cut off. With 0 or less the slot
// lists are empty.
int num_save_slots() {
  const Value& count = db().constants.value("num_save_slots");
  return count.is_number() ? static_cast<int>(count.as_number()) : 3;
}

void delete_suspend() { remove_if_exists(SUSPEND_LOC()); }

// The given number wins over the current slot. Slots already listed keep what they read until
// check_save_slot or check_save_slots runs.
void delete_save(GameState& game, std::optional<int> num) {
  const std::optional<int> slot = num ? num : game.current_save_slot;
  if (!slot) {
    QV_ERROR("delete_save: num not provided and no current save slot");
    return;
  }
  const std::string nid = game_nid();
  const fs::path state = state_file(fmt::format("{}-{}", nid, *slot));
  const fs::path restart = state_file(fmt::format("{}-restart{}", nid, *slot));
  // The slot's summary goes first, so a deletion cut short after it leaves a slot that reads as
  // empty.
  remove_if_exists(meta_of(state));
  remove_if_exists(state);
  remove_if_exists(restart);
  remove_if_exists(meta_of(restart));
}

}  // namespace qv
