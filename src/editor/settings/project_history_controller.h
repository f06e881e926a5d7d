#pragma once
// The recent projects: a JSON list of [name, path, time] under
// "most_recent_projects", newest first, at most ten, one per path.

#include <QString>

#include <memory>
#include <vector>

#include "editor/settings/project_history_entry.h"
#include "editor/settings/settings_file.h"

class QSettings;

namespace qv {

class ProjectHistoryController {
 public:
  static constexpr int MAX_PROJECTS = 10;

  explicit ProjectHistoryController(const QString& company = DEFAULT_COMPANY,
                                    const QString& product = DEFAULT_PRODUCT);
  ~ProjectHistoryController();
  ProjectHistoryController(const ProjectHistoryController&) = delete;
  ProjectHistoryController& operator=(const ProjectHistoryController&) = delete;

  // Puts the project first with the current time, dropping its older entry.
  void append_or_bump_project(const QString& project_name, const QString& project_path);
  // The stored entries whose folder exists, in stored order; the others stay
  // stored.
  std::vector<ProjectHistoryEntry> get_last_ten_projects() const;

 private:
  // The stored list; a value that is not a JSON list reads as empty, with a
  // warning.
  std::vector<ProjectHistoryEntry> read_stored() const;

  std::unique_ptr<QSettings> state_;
};

}  // namespace qv
