#pragma once
// Achievements: named goals that event scripts define, update and
// complete. They belong to the installation of a game, not to a
// playthrough: one file per game, "saves/<game_nid>-achievements.p",
// shared by every save slot and rewritten whole after every change.

#include <filesystem>
#include <string>

#include "utilities/data.h"
#include "utilities/prefab.h"

namespace qv {

struct Achievement : Prefab<Achievement> {
  std::string nid;
  std::string name;
  std::string desc;
  bool complete = false;
  bool hidden = false;

  void set_complete(bool flag) { complete = flag; }
  bool get_complete() const { return complete; }
  // A hidden achievement shows once it is complete.
  bool get_hidden() const { return hidden && !complete; }

  static constexpr auto fields() {
    return std::tuple{field("nid", &Achievement::nid), field("name", &Achievement::name),
                      field("desc", &Achievement::desc), field("complete", &Achievement::complete),
                      field("hidden", &Achievement::hidden)};
  }
};

class AchievementManager {
 public:
  // Each of the first three writes the file, also when it only logs.
  void add_achievement(const std::string& nid, const std::string& name, const std::string& desc,
                       bool complete = false, bool hidden = false);
  void update_achievement(const std::string& nid, const std::string& name, const std::string& desc, bool hidden);
  void remove_achievement(const std::string& nid);
  bool check_achievement(const std::string& nid) const;
  // Sets the completion and writes the file, answering `complete`; false,
  // without writing, for an unknown nid. (The banner is the caller's.)
  bool complete_achievement(const std::string& nid, bool complete, bool banner = false);
  void clear_achievements();

  // Reads the file at `location` and holds its achievements (none when it
  // is missing, empty or damaged). A damaged file, one holding no list, or
  // one with achievements left out (unreadable, or repeating an earlier
  // nid: the first stays) is moved aside as "<name>.damaged" first, so the
  // next write loses none of it. Writes nothing.
  void load_from(std::filesystem::path location);

  const Data<Achievement>& achievements() const { return achievements_; }
  std::filesystem::path location;

 private:
  void write() const;

  Data<Achievement> achievements_;
};

// The single manager, made on first use from the `game_nid` the database
// holds at that moment.
AchievementManager& ACHIEVEMENTS();

namespace achievements {
// Points ACHIEVEMENTS at the file of the current `game_nid` and reloads it.
void reset();
}  // namespace achievements

}  // namespace qv
