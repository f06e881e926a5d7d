#pragma once
// The editor's application-wide settings and typed preferences, over the
// per-user INI file; owns the window-layout and recent-project controllers
// of the same file.

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

#include "editor/settings/component_settings_controller.h"
#include "editor/settings/preference.h"
#include "editor/settings/project_history_controller.h"
#include "editor/settings/settings_file.h"

class QSettings;

namespace qv {

class MainSettingsController {
 public:
  explicit MainSettingsController(const QString& company = DEFAULT_COMPANY, const QString& product = DEFAULT_PRODUCT);
  ~MainSettingsController();
  MainSettingsController(const MainSettingsController&) = delete;
  MainSettingsController& operator=(const MainSettingsController&) = delete;

  // The path of the settings file.
  QString fileName() const;

  void set_current_project(const QString& value);
  QString get_current_project(const QString& fallback = QString()) const;

  void set_last_open_path(const QString& value);
  // An empty fallback stands for the process's current directory.
  QString get_last_open_path(const QString& fallback = QString()) const;

  void set_default_anim_background(bool value);
  bool get_default_anim_background(bool fallback = true) const;

  // "save_chunks", false when never set; the same key and default as the
  // SAVE_CHUNKS preference.
  bool get_save_chunks_preference() const;

  // The stored value read as the preference's type, its default when absent.
  QVariant get_preference(Preference pref) const;
  void set_preference(Preference pref, const QVariant& value);

  void append_or_bump_project(const QString& project_name, const QString& project_path);
  std::vector<ProjectHistoryEntry> get_last_ten_projects() const;

  ComponentSettingsController& component_controller() { return component_controller_; }
  ProjectHistoryController& project_history_controller() { return project_history_controller_; }

 private:
  std::unique_ptr<QSettings> state_;
  ComponentSettingsController component_controller_;
  ProjectHistoryController project_history_controller_;
};

}  // namespace qv
