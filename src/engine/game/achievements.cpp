/*
 * Holds the achievements in memory and mirrors them to one file. Edits change the list and then
 * serialize all of it to the current location, while loading replaces both the location and the
 * list. Entries are restored one by one, and those left out are counted so that the old file can
 * be put aside before a later write replaces it. A single manager, loaded on first use, serves all
 * callers.
 */
#include "engine/game/achievements.h"

#include <exception>

#include "engine/game/game_state.h"
#include "engine/game/persistent_data.h"
#include "utilities/logging.h"

namespace qv {
namespace {
constexpr std::string_view kFileSuffix = "-achievements.p";
}  // namespace

void AchievementManager::add_achievement(const std::string& nid, const std::string& name, const std::string& desc,
                                         bool complete, bool hidden) {
  // An existing entry is left untouched, so defining an achievement again does not undo its
  // completion or change its texts.
  if (achievements_.contains(nid)) {
    QV_INFO("Attempted to define already existing achievement with nid {}", nid);
  } else {
    Achievement achievement;
    achievement.nid = nid;
    achievement.name = name;
    achievement.desc = desc;
    achievement.complete = complete;
    achievement.hidden = hidden;
    achievements_.append(std::move(achievement));
  }
  write();
}

void AchievementManager::update_achievement(const std::string& nid, const std::string& name,
                                            const std::string& desc, bool hidden) {
  if (Achievement* achievement = achievements_.get(nid)) {
    achievement->name = name;
    achievement->desc = desc;
    achievement->hidden = hidden;
  } else {
    QV_INFO("Attempted to update non-existant achievement with nid {}", nid);
  }
  write();
}

void AchievementManager::remove_achievement(const std::string& nid) {
  if (achievements_.contains(nid))
    achievements_.remove_key(nid);
  else
    QV_INFO("Attempted to remove non-existant achievement with nid {}", nid);
  write();
}

bool AchievementManager::check_achievement(const std::string& nid) const {
  const Achievement* achievement = achievements_.get(nid);
  // An unknown nid counts as not complete.
  return achievement && achievement->get_complete();
}

bool AchievementManager::complete_achievement(const std::string& nid, bool complete, bool) {
  Achievement* achievement = achievements_.get(nid);
  if (!achievement) {
    QV_INFO("Attempted to complete non-existant achievement with nid {}", nid);
    return false;
  }
  achievement->set_complete(complete);
  write();
  // Taking a completion back also answers false, so false alone does not mean that the nid is
  // unknown.
  return complete;
}

void AchievementManager::clear_achievements() {
  achievements_.clear();
  write();
}

void AchievementManager::write() const {
  Value list = Value::list();
  for (const Achievement& achievement : achievements_) list.push_back(achievement.save());
  persistent_data::serialize(location, list);
}

void AchievementManager::load_from(std::filesystem::path new_location) {
  location = std::move(new_location);
  // Emptied before reading, so a file that yields nothing leaves no achievements of the previous
  // location behind to be written into the new one.
  achievements_.clear();
  const Value stored = persistent_data::deserialize_list(location, game().save_types(), "achievements");
  if (stored.is_none()) return;
  persistent_data::DroppedEntries dropped;
  for (const Value& saved : stored.items()) {
    // The try sits inside the loop so that one unreadable entry costs only itself and the rest
    // still load.
    try {
      Achievement achievement = Achievement::restore(saved);
      // With stored nids a, b, a the list ends as a, b and the repeated count is 1.
      if (achievements_.contains(achievement.nid)) {
        ++dropped.repeated;
        QV_WARNING("{}: {} already present in data; the later achievement of that nid is skipped", location.string(),
                   achievement.nid);
        continue;
      }
      achievements_.append(std::move(achievement));
    } catch (const std::exception& error) {
      ++dropped.unreadable;
      QV_WARNING("{}: an achievement cannot be read and is skipped: {}", location.string(), error.what());
    }
  }
  // The next write would lack the achievements left out: their bytes go aside.
  persistent_data::keep_dropped_entries(location, dropped, "achievements");
}

AchievementManager& ACHIEVEMENTS() {
  // The load runs inside the static's initializer, so it happens once, before any caller gets the
  // manager. Nothing called from load_from may use ACHIEVEMENTS(), as that would re-enter the
  // unfinished initialization.
  static AchievementManager* manager = [] {
    static AchievementManager made;
    made.load_from(persistent_data::location_for(kFileSuffix));
    return &made;
  }();
  return *manager;
}

// Reloads the same object, so references to the manager stay valid. If this is the first use, the
// file is read twice: once by the initializer and once here.
void achievements::reset() { ACHIEVEMENTS().load_from(persistent_data::location_for(kFileSuffix)); }

}  // namespace qv
