/*
 * Keeps the recent projects as one JSON text in the settings file. Each change reads the whole
 * list, edits it in memory and writes it back in full; nothing is cached between calls. Unreadable
 * entries are left out on reading, so the next write no longer contains them.
 */
#include "editor/settings/project_history_controller.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

#include <algorithm>

#include "utilities/logging.h"

namespace qv {

namespace {
const QString KEY = QStringLiteral("most_recent_projects");
}

ProjectHistoryController::ProjectHistoryController(const QString& company, const QString& product)
    : state_(open_settings_file(company, product)) {}

ProjectHistoryController::~ProjectHistoryController() = default;

std::vector<ProjectHistoryEntry> ProjectHistoryController::read_stored() const {
  // A key never written reads as an empty list, without the warning below.
  const QString text = state_->value(KEY, QStringLiteral("[]")).toString();
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
  std::vector<ProjectHistoryEntry> entries;
  // Valid JSON can still be an object, so the array test is needed as well.
  if (error.error != QJsonParseError::NoError || !doc.isArray()) {
    QV_WARNING("{}: \"{}\" is not a JSON list of recent projects; read as empty", state_->fileName().toStdString(),
               KEY.toStdString());
    return entries;
  }
  for (const QJsonValue& value : doc.array()) {
    if (auto entry = ProjectHistoryEntry::from_serializable(value)) {
      entries.push_back(std::move(*entry));
    } else {
      // A JSON document needs an array or object at its top, so the value is wrapped: a stray 5 is
      // logged as [5].
      QV_WARNING("{}: a recent project that is not [name, path, time] is skipped: {}",
                 state_->fileName().toStdString(),
                 QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).toStdString());
    }
  }
  return entries;
}

void ProjectHistoryController::append_or_bump_project(const QString& project_name, const QString& project_path) {
  std::vector<ProjectHistoryEntry> entries = read_stored();
  // Must come before the insert, or the new entry would be erased too. Paths are compared as exact
  // text.
  std::erase_if(entries, [&](const ProjectHistoryEntry& e) { return e.path == project_path; });
  // Milliseconds become seconds with a fraction: 1500 is kept as 1.5.
  const double now = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
  entries.insert(entries.begin(), ProjectHistoryEntry{project_name, project_path, now});
  // Cutting after the insert drops the entry at the end, so an eleventh project pushes out the one
  // bumped longest ago.
  if (entries.size() > static_cast<std::size_t>(MAX_PROJECTS)) entries.resize(MAX_PROJECTS);
  QJsonArray list;
  for (const ProjectHistoryEntry& entry : entries) list.append(entry.to_serializable());
  state_->setValue(KEY, QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
}

std::vector<ProjectHistoryEntry> ProjectHistoryController::get_last_ten_projects() const {
  std::vector<ProjectHistoryEntry> entries = read_stored();
  // Entries whose folder is missing still count towards the stored ten, so fewer may be returned.
  std::erase_if(entries, [](const ProjectHistoryEntry& e) { return !QFileInfo(e.path).isDir(); });
  return entries;
}

}  // namespace qv
