/*
 * Converts one recent project to and from its JSON array of name, path and time, the time being
 * seconds since the epoch or null when unknown.
 */
#include "editor/settings/project_history_entry.h"

#include <QJsonDocument>

#include <cmath>

namespace qv {

std::optional<QDateTime> ProjectHistoryEntry::get_last_open_time() const {
  // A time of 0 counts as unknown, like an absent one.
  if (!last_open_time || *last_open_time == 0.0) return std::nullopt;
  // Rounding keeps a fraction held slightly low from losing a millisecond; 1.5 gives 1500.
  return QDateTime::fromMSecsSinceEpoch(std::llround(*last_open_time * 1000.0), Qt::LocalTime);
}

QJsonArray ProjectHistoryEntry::to_serializable() const {
  return QJsonArray{name, path, last_open_time ? QJsonValue(*last_open_time) : QJsonValue(QJsonValue::Null)};
}

QString ProjectHistoryEntry::to_string() const {
  return QString::fromUtf8(QJsonDocument(to_serializable()).toJson(QJsonDocument::Compact));
}

std::optional<ProjectHistoryEntry> ProjectHistoryEntry::from_serializable(const QJsonValue& value) {
  if (!value.isArray()) return std::nullopt;
  const QJsonArray triple = value.toArray();
  // The size is tested first so that both indexes exist.
  if (triple.size() < 2 || !triple[0].isString() || !triple[1].isString()) return std::nullopt;
  ProjectHistoryEntry entry{triple[0].toString(), triple[1].toString(), std::nullopt};
  // A missing, null or non-number time leaves the entry valid, with its time unknown.
  if (triple.size() > 2 && triple[2].isDouble()) entry.last_open_time = triple[2].toDouble();
  return entry;
}

}  // namespace qv
