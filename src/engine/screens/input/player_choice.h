#pragma once
// What an event hands the player choice screen: the record it stores under
// "player_choice" in the game's memory objects before pushing the screen,
// and the way an event fired by a pick keeps that screen open.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "utilities/enums.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class State;
class UnitObject;

// The opening event's unit, second unit, position and local arguments,
// handed to each event a pick starts.
struct ChoiceEventContext {
  std::shared_ptr<UnitObject> unit;
  std::shared_ptr<UnitObject> unit2;
  std::optional<Point> position;
  Value local_args = Value::dict();
};

struct PlayerChoice {
  static constexpr std::string_view memory_key = "player_choice";

  // The game variable that receives the pick; empty for none.
  std::string nid;
  std::string header;
  // "value|display" texts; with a source, re-read every frame.
  std::vector<std::string> options;
  std::function<std::vector<std::string>()> options_source;
  int row_width = 0;
  Orientation orientation = Orientation::VERTICAL;
  std::string data_type = "str";
  bool persist = false;
  std::variant<Alignments, Point> alignment = Alignments::CENTER;
  std::optional<std::string> background = std::string("menu_bg_base");
  std::optional<std::string> event_on_choose;
  // (columns, rows) of the visible grid; nothing: one row or one column.
  std::optional<std::pair<int, int>> size;
  bool no_cursor = false;
  std::optional<bool> arrows;
  std::optional<bool> scroll_bar;
  HAlignment text_align = HAlignment::LEFT;
  bool backable = false;
  ChoiceEventContext event_context;
};

// A choice's value and shown text: "value|display" splits at the first
// "|" and drops any later "|" from the display; a text without one is both.
std::pair<std::string, std::string> split_choice(std::string_view choice);

// The open choice screens and the variable each writes, under
// "player_choice_screens"; `unchoice` finds the screen beneath a running
// event here, then its undo under "<nid>_unchoice".
struct OpenChoiceScreens {
  static constexpr std::string_view memory_key = "player_choice_screens";
  std::map<const State*, std::string> nids;
};

// Stored under "<nid>_unchoice" after a pick that started an event: clears
// the screen's pick so the screen stays open once that event ends.
struct ChoiceUndo {
  std::function<void()> unchoose;
};

}  // namespace qv
