#pragma once
// The rows of the records book, 224 wide: a chapter (level name, turns,
// its MVP), a level of one unit (level name, kills, damage, healing) and a
// unit of one level (place, unit name, kills, damage, healing). Names come
// from the database; one it does not have reads "???". A row's value is
// its level nid (chapter and unit rows) or its unit nid (level rows).

#include <string>

#include "engine/menus/options/text_rows.h"

namespace qv {
class Database;
}  // namespace qv

namespace qv::menu_options {

// Kills, damage and healing.
struct RecordFigures {
  int kills = 0;
  int damage = 0;
  int healing = 0;
};

class RecordOption : public BasicOption {
 public:
  RecordOption(const Database& database, int index, std::string level_nid, int turns, std::string mvp_nid);
  int width() const override { return 224; }
  void draw(Surface& surf, int x, int y) override;

  std::string level_nid;
  int turns;
  std::string mvp_nid;

 private:
  const Database& database_;
};

class UnitRecordOption : public BasicOption {
 public:
  UnitRecordOption(const Database& database, int index, std::string level_nid, RecordFigures figures);
  int width() const override { return 224; }
  void draw(Surface& surf, int x, int y) override;

  std::string level_nid;
  RecordFigures figures;

 private:
  const Database& database_;
};

class LevelRecordOption : public BasicOption {
 public:
  LevelRecordOption(const Database& database, int index, std::string unit_nid, RecordFigures figures);
  int width() const override { return 224; }
  void draw(Surface& surf, int x, int y) override;

  std::string unit_nid;
  RecordFigures figures;

 private:
  const Database& database_;
};

// The database names, "???" for a nid it does not have.
std::string level_name(const Database& database, const std::string& level_nid);
std::string unit_name(const Database& database, const std::string& unit_nid);

}  // namespace qv::menu_options
