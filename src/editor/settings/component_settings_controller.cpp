/*
 * Stores per-window values in a settings file by turning an editor's name into a flat text key. A
 * setter writes under that key, and its getter rebuilds the same key to read the value back. Free
 * properties share the state prefix, with the property's name added after the editor's. Values
 * pass through as QVariant, with no check or conversion here.
 */
#include "editor/settings/component_settings_controller.h"

#include <QSettings>

namespace qv {

namespace {
// The editor's name follows the prefix with no separator; so does a
// property's name after the editor's.
QString geometry_key(const QString& editor) { return QStringLiteral("geometry_setting:") + editor; }
QString state_key(const QString& editor) { return QStringLiteral("state_setting:") + editor; }
QString sort_key(const QString& editor) { return QStringLiteral("sort_setting:") + editor; }
}  // namespace

ComponentSettingsController::ComponentSettingsController(const QString& company, const QString& product)
    : state_(open_settings_file(company, product)) {}

// Defined here because the header only forward-declares QSettings, and unique_ptr needs the
// complete type to delete it.
ComponentSettingsController::~ComponentSettingsController() = default;

void ComponentSettingsController::set_geometry(const QString& editor_name, const QVariant& value) {
  state_->setValue(geometry_key(editor_name), value);
}
QVariant ComponentSettingsController::get_geometry(const QString& editor_name) const {
  return state_->value(geometry_key(editor_name));
}
void ComponentSettingsController::set_state(const QString& editor_name, const QVariant& value) {
  state_->setValue(state_key(editor_name), value);
}
QVariant ComponentSettingsController::get_state(const QString& editor_name) const {
  return state_->value(state_key(editor_name));
}
void ComponentSettingsController::set_sort(const QString& editor_name, const QVariant& value) {
  state_->setValue(sort_key(editor_name), value);
}
QVariant ComponentSettingsController::get_sort(const QString& editor_name) const {
  return state_->value(sort_key(editor_name));
}
void ComponentSettingsController::set_property(const QString& editor_name, const QString& property_name,
                                               const QVariant& value) {
  // For editor "UnitEditor" and property "zoom" the key is "state_setting:UnitEditorzoom";
  // get_property finds the value only when given names that join to the same text.
  state_->setValue(state_key(editor_name) + property_name, value);
}
QVariant ComponentSettingsController::get_property(const QString& editor_name,
                                                   const QString& property_name) const {
  return state_->value(state_key(editor_name) + property_name);
}

}  // namespace qv
