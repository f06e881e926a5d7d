/*
 * Opens a new QSettings object on the per-user INI file and makes INI the process-wide default
 * format.
 */
#include "editor/settings/settings_file.h"

#include <QSettings>

namespace qv {

std::unique_ptr<QSettings> open_settings_file(const QString& company, const QString& product) {
  QSettings::setDefaultFormat(QSettings::IniFormat);
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, company, product);
}

}  // namespace qv
