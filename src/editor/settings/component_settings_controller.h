#pragma once
// Per-editor-window values: geometry, window state, sort order and free
// properties, each under a flat key ending in the editor's class name.

#include <QString>
#include <QVariant>

#include <memory>

#include "editor/settings/settings_file.h"

class QSettings;

namespace qv {

class ComponentSettingsController {
 public:
  explicit ComponentSettingsController(const QString& company = DEFAULT_COMPANY,
                                       const QString& product = DEFAULT_PRODUCT);
  ~ComponentSettingsController();
  ComponentSettingsController(const ComponentSettingsController&) = delete;
  ComponentSettingsController& operator=(const ComponentSettingsController&) = delete;

  // Each getter gives an invalid QVariant for a key never written.
  void set_geometry(const QString& editor_name, const QVariant& value);
  QVariant get_geometry(const QString& editor_name) const;
  void set_state(const QString& editor_name, const QVariant& value);
  QVariant get_state(const QString& editor_name) const;
  void set_sort(const QString& editor_name, const QVariant& value);
  QVariant get_sort(const QString& editor_name) const;
  void set_property(const QString& editor_name, const QString& property_name, const QVariant& value);
  QVariant get_property(const QString& editor_name, const QString& property_name) const;

 private:
  std::unique_ptr<QSettings> state_;
};

}  // namespace qv
