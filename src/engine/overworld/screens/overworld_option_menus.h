#pragma once
// The two menus of the free overworld, drawn over the map with the cursor
// hidden. Both move by held directions and the mouse, close on BACK and
// toggle the help box on INFO; greyed rows are drawn but skipped.
//
// OverworldGameOptionMenuState ("overworld_game_option_menu"), opened on an
// empty tile: "Debug" (debug setting on) opens the debug console, "Unit"
// (always greyed), "Status" (nothing more than the select sound), "Guide"
// (a Guide entry unlocked) and "Options" open their screens through a fade,
// "Save" makes an overworld save.
//
// OverworldPartyOptionMenu ("overworld_party_option_menu"), opened on the
// party: "Base Camp" opens the base above the menu, then the visible options
// of the party's node (greyed unless enabled) start their events.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"
#include "engine/menus/named_row_choice.h"

namespace qv {

class GameContext;
class GameState;


class OverworldOptionMenu : public State {
 public:
  // One row: its text, its help key, whether it is greyed out, and the
  // event text of a node option.
  using Row = menus::NamedRow;

  OverworldOptionMenu(std::string name, GameContext& context);
  ~OverworldOptionMenu() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  const std::vector<Row>& rows() const { return rows_; }
  menus::Choice* menu() const { return menu_.get(); }

 protected:
  virtual std::vector<Row> build_rows(GameState& game) = 0;
  // SELECT on a row the menu lets the cursor stand on.
  virtual void choose(const Row& row) = 0;
  // "next_state" to that screen, through a fade.
  void open_through_fade(std::string_view screen);

  GameContext& game_context_;

 private:
  std::vector<Row> rows_;
  std::shared_ptr<menus::Choice> menu_;
  FluidScroll fluid_;
};

class OverworldGameOptionMenuState final : public OverworldOptionMenu {
 public:
  using OverworldOptionMenu::OverworldOptionMenu;

 private:
  std::vector<Row> build_rows(GameState& game) override;
  void choose(const Row& row) override;
  void make_save();
};

class OverworldPartyOptionMenu final : public OverworldOptionMenu {
 public:
  using OverworldOptionMenu::OverworldOptionMenu;

 private:
  std::vector<Row> build_rows(GameState& game) override;
  void choose(const Row& row) override;
};

}  // namespace qv
