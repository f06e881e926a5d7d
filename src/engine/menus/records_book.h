#pragma once
// The records book's four pages, each a Choice of six visible rows under a
// top banner and a header line:
//   RecordsDisplay  one row per recorded chapter (turns and its MVP)
//   ChapterStats    the player units that scored in one level, best first
//   MVPDisplay      every persistent player unit over all levels, best first
//   UnitStats       one unit's kills, damage and healing in each chapter
// The recorded chapters are the records keeper's levels without the last
// one (the chapter still being played). The base's records screen pages
// between them and slides them by drawing them with an offset.

#include <optional>
#include <string>
#include <vector>

#include "engine/menus/choice_menu.h"
#include "engine/menus/options/record_rows.h"

namespace qv::menus {

class RecordsDisplay : public Choice {
 public:
  static constexpr int VISIBLE_ROWS = 6;
  static constexpr int ROW_WIDTH = 224;

  explicit RecordsDisplay(GameState& game);

  // The page's rows, from the game's records.
  virtual std::vector<std::unique_ptr<menu_options::MenuRow>> get_options() const;
  void create_options(const MenuValues& values, const std::vector<std::string>* info = nullptr) override;
  Surface& draw(Surface& surf) override { return draw(surf, {0, 0}); }
  Surface& draw(Surface& surf, engine::Point offset);

  // The recorded chapters, in the order first played.
  std::vector<std::string> recorded_levels() const;
  Surface top_banner;

 protected:
  struct Page {
    std::string header_key;
  };
  RecordsDisplay(GameState& game, Page page);
  // Builds the rows and the banner; each page's constructor calls it last.
  void build();
  virtual Surface make_banner() const;
  // The "Total Turns" and "Overall MVP" banner of the two list pages.
  Surface totals_banner() const;
  // "purple_background" with the name centred on its painted band.
  Surface name_banner(const std::string& name) const;
  // The persistent player units in the game's order.
  std::vector<std::shared_ptr<UnitObject>> player_units() const;
  menu_options::RecordFigures figures(const std::string& unit_nid, const std::optional<std::string>& level) const;

  Page page_;
};

class ChapterStats : public RecordsDisplay {
 public:
  ChapterStats(GameState& game, std::string level_nid);
  std::vector<std::unique_ptr<menu_options::MenuRow>> get_options() const override;
  std::string level_nid;

 protected:
  Surface make_banner() const override;
};

class MVPDisplay : public RecordsDisplay {
 public:
  explicit MVPDisplay(GameState& game);
  std::vector<std::unique_ptr<menu_options::MenuRow>> get_options() const override;
  // The units of the rows, best first.
  std::vector<std::string> ranked_units() const;
};

class UnitStats : public RecordsDisplay {
 public:
  UnitStats(GameState& game, std::string unit_nid);
  std::vector<std::unique_ptr<menu_options::MenuRow>> get_options() const override;
  std::string unit_nid;

 protected:
  Surface make_banner() const override;
};

}  // namespace qv::menus
