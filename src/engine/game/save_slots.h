#pragma once
// Save files and slots: numbered slots with a restart copy each, the
// suspend save, named saves (the turn flow's automatic ones), per-level
// preload copies, and the views of them the title screens list.
//
// Every save is a pair in the folder "saves": the state file ("*.p") and
// its summary ("*.pmeta"). suspend_game makes both files' bytes on the main
// thread and hands one job to the save writer (save_writer.h), which writes
// them through temporary files and makes the copies.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv {

class GameState;
class Value;
struct CheckedSave;

// One save as the menus show it, read from its summary file when made.
class SaveSlot {
 public:
  SaveSlot(std::filesystem::path meta_loc, std::optional<int> idx);

  // Reads the summary file again, and reads and checks the state file
  // beside it, keeping the checked state for load_game.
  void read();
  // The checked state `read` kept, handed over once (the slot then keeps
  // nothing); nothing when it kept none or the state file changed since.
  std::shared_ptr<CheckedSave> take_checked_state();
  // The display name; for a turn save the level title and " - Turn %d";
  // with the setting `debug` on, the title, " - " and the kind.
  std::string get_name() const;
  // "%d: %s", the index and get_name.
  std::string str() const;
  // Neither a save nor a damaged one.
  bool empty() const { return !kind && !damaged; }
  bool loadable() const { return kind.has_value() && !damaged; }

  std::string name = "--NO DATA--";
  double playtime = 0;
  double realtime = 0;
  std::optional<std::string> kind;
  std::optional<std::string> mode;
  std::optional<int> idx;
  std::optional<std::string> display_name;
  std::filesystem::path meta_loc;
  std::filesystem::path save_loc;
  // The summary or the state file exists but does not read, lacks a key the
  // load needs or names something it does not hold: listed, never loaded.
  bool damaged = false;
  std::string fault;

 private:
  // The state file read and checked once by `read`, and its time stamp and
  // size then.
  std::shared_ptr<CheckedSave> checked_state_;
  std::filesystem::file_time_type checked_stamp_{};
  std::uintmax_t checked_size_ = 0;
};

// "saves/<game_nid>-suspend.pmeta": a suspend exists exactly when it does.
std::filesystem::path SUSPEND_LOC();

// The project's count of numbered slots (the constant "num_save_slots").
int num_save_slots();

// The numbered slots and their restart copies as last read.
std::vector<SaveSlot>& SAVE_SLOTS();
std::vector<SaveSlot>& RESTART_SLOTS();

// Saves the game: into a numbered slot (`slot`), under a name (`name`, the
// turn flow's saves), or as the suspend (kind "suspend"). Answers false,
// writing nothing, when the state cannot be written or a name would leave
// "saves"; otherwise the write is queued and it answers true at once.
// `stack` (the state stack's saved form), when given, is recorded in place
// of the running stack: a screen that saves records where play resumes.
bool suspend_game(GameState& game, const std::string& kind, std::optional<int> slot = std::nullopt,
                  const std::optional<std::string>& name = std::nullopt,
                  const std::optional<std::string>& display_name = std::nullopt, const Value* stack = nullptr);

// What becomes of the screens stacked when a save loads: the saved stack
// replaces them, or goes on top of them (a restart from the title keeps
// the title screens beneath the game until its first turn change).
enum class StackOnLoad { replaced, kept_beneath };

// Loads the save the slot describes, from the state the slot read and
// checked when it was listed (the file is read again only when the slot
// kept none or the file changed since). A state file that does not read or
// does not pass the save check is refused with a message naming the file,
// the slot is marked damaged and the game and its screens are left as they
// were (false). Every listed slot then lets go of the state it kept.
bool load_game(GameState& game, SaveSlot& save_slot, StackOnLoad stack = StackOnLoad::replaced);

std::vector<SaveSlot> load_saves();
std::vector<SaveSlot> load_restarts();
// Rebuilds SAVE_SLOTS and RESTART_SLOTS.
void check_save_slots();
// Reads slot `index` of SAVE_SLOTS and RESTART_SLOTS again (lists not made
// yet are left to be made whole): after a save into one slot, the others
// need no second reading and checking.
void check_save_slot(int index);
// Every player-phase turn save of this game, newest first, each index 0.
std::vector<SaveSlot> get_all_saves();
// The slots' names and text colours (their mode's, "green" without one).
std::pair<std::vector<std::string>, std::vector<std::string>> get_save_title(const std::vector<SaveSlot>& save_slots);

// Deletes the temporary siblings ("*.tmp") that writes into "saves" left
// behind when the program was killed mid-write: each is as large as the
// file it was to replace, and nothing else would ever remove it. Called at
// start, before any save is written.
void remove_stale_save_temporaries();

// Deletes the suspend summary unless the setting `debug` is on.
void remove_suspend();
void delete_suspend();
// Deletes slot `num` (else the current save slot) and its restart copy.
void delete_save(GameState& game, std::optional<int> num = std::nullopt);

}  // namespace qv
