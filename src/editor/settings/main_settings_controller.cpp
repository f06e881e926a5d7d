/*
 * Reads and writes application-wide settings under fixed keys, and typed preferences under the key
 * named in each one's table entry. Preferences are stored nearly as given; type conversion,
 * defaults and bounds are applied when they are read. Recent-project calls are passed on to the
 * history controller, which works through a settings object of its own.
 */
#include "editor/settings/main_settings_controller.h"

#include <QDir>
#include <QSettings>

namespace qv {

// The same company and product go to all three, so the two inner controllers work on the same
// settings file as state_.
MainSettingsController::MainSettingsController(const QString& company, const QString& product)
    : state_(open_settings_file(company, product)),
      component_controller_(company, product),
      project_history_controller_(company, product) {}

MainSettingsController::~MainSettingsController() = default;

QString MainSettingsController::fileName() const { return state_->fileName(); }

void MainSettingsController::set_current_project(const QString& value) {
  state_->setValue(QStringLiteral("current_proj"), value);
}

QString MainSettingsController::get_current_project(const QString& fallback) const {
  return state_->value(QStringLiteral("current_proj"), fallback).toString();
}

void MainSettingsController::set_last_open_path(const QString& value) {
  state_->setValue(QStringLiteral("last_open_path"), value);
}

QString MainSettingsController::get_last_open_path(const QString& fallback) const {
  // The current directory only replaces an empty fallback; a stored path still wins over both.
  const QString effective = fallback.isEmpty() ? QDir::currentPath() : fallback;
  return state_->value(QStringLiteral("last_open_path"), effective).toString();
}

void MainSettingsController::set_default_anim_background(bool value) {
  state_->setValue(QStringLiteral("default_anim_background"), value);
}

bool MainSettingsController::get_default_anim_background(bool fallback) const {
  return state_->value(QStringLiteral("default_anim_background"), fallback).toBool();
}

bool MainSettingsController::get_save_chunks_preference() const {
  return state_->value(QStringLiteral("save_chunks"), false).toBool();
}

QVariant MainSettingsController::get_preference(Preference pref) const {
  const PreferenceDefinition& def = definition(pref);
  // The value is fetched without a default, so an absent key arrives as an invalid QVariant and
  // read_as_type puts in the definition's default.
  return read_as_type(def, state_->value(def.setting_name), state_->fileName());
}

void MainSettingsController::set_preference(Preference pref, const QVariant& value) {
  const PreferenceDefinition& def = definition(pref);
  // A Qt::MouseButton held as an enumeration has no INI form: store its code.
  if (def.pref_type == PreferenceType::MouseBinding && value.userType() == qMetaTypeId<Qt::MouseButton>()) {
    // Qt::RightButton is stored as 2, which get_preference turns back into Qt::RightButton.
    state_->setValue(def.setting_name, static_cast<int>(value.value<Qt::MouseButton>()));
    return;
  }
  // Bounds are not applied on writing: an "autosave_time" of 0.1 is stored as 0.1 and read back as
  // 0.5.
  state_->setValue(def.setting_name, value);
}

void MainSettingsController::append_or_bump_project(const QString& project_name, const QString& project_path) {
  project_history_controller_.append_or_bump_project(project_name, project_path);
}

std::vector<ProjectHistoryEntry> MainSettingsController::get_last_ten_projects() const {
  return project_history_controller_.get_last_ten_projects();
}

}  // namespace qv
