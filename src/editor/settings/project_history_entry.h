#pragma once
// One recent project: its name, its folder and when it was last opened.

#include <QDateTime>
#include <QJsonArray>
#include <QString>

#include <optional>

namespace qv {

struct ProjectHistoryEntry {
  QString name;
  QString path;
  // Seconds since the epoch, with a fraction.
  std::optional<double> last_open_time;

  // The moment in the local time zone; nothing when the time is missing or 0.
  std::optional<QDateTime> get_last_open_time() const;
  // [name, path, time], the time null when missing.
  QJsonArray to_serializable() const;
  // The same triple as text, for logs.
  QString to_string() const;

  // Nothing unless the value is a [name, path, time] array with two texts.
  static std::optional<ProjectHistoryEntry> from_serializable(const QJsonValue& value);
};

}  // namespace qv
