#pragma once
// The editor's one per-user settings file: Qt's INI store in user scope for
// an organisation and an application. Every controller opens it through
// here, so all of them read and write the same file.

#include <QString>

#include <memory>

class QSettings;

namespace qv {

inline const QString DEFAULT_COMPANY = QStringLiteral("Tovrel");
inline const QString DEFAULT_PRODUCT = QStringLiteral("Quorvane");

std::unique_ptr<QSettings> open_settings_file(const QString& company, const QString& product);

}  // namespace qv
