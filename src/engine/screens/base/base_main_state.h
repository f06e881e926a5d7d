#pragma once
// BaseMainState ("base_main"): the camp menu between chapters, a column of
// entries at the left over the base backdrop (or over the battle map while
// "_base_transparent" is set). It opens unit management, the market, bonus
// experience, supports, the codex, the options and the save screen, starts
// the events of the project's own entries, and ends through "Continue",
// whose fade-out pops it so that the event that opened it goes on. Opened
// from the overworld, "Continue" is greyed and BACK leaves at once.
//
// For the child menus that open beside it ("Codex", "Convos") it stores
// the chosen text under the memory key "option_owner" and itself, as a
// menus::Simple, under the memory object "option_menu".

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"
#include "utilities/value.h"

namespace qv {

class GameContext;
class MemoryObjects;
class PanoramaBackground;

namespace menus {
class Choice;
}

class BaseMainState final : public State {
 public:
  static constexpr int MAX_SHOWN = 9;

  // The menu's rows: texts, greyed flags and the event (a nid or name, or
  // nothing) that each row starts when chosen.
  struct Options {
    std::vector<std::string> texts;
    std::vector<bool> greyed;
    std::vector<Value> events;
  };

  BaseMainState(std::string name, GameContext& context, MemoryObjects& objects);
  ~BaseMainState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  // The entries the switches, the party and the project's lists allow,
  // in menu order.
  Options populate_options() const;

  const menus::Choice* menu() const { return menu_.get(); }
  const PanoramaBackground* background() const { return bg_.get(); }
  bool is_from_overworld() const { return is_from_overworld_; }

 private:
  void select(const std::string& text);
  // Starts every stored event of the level or global whose nid or name is
  // the row's event text.
  void start_project_events(int index);
  void fade_in_music();

  GameContext& context_;
  MemoryObjects& objects_;
  FluidScroll fluid_{128};
  std::shared_ptr<PanoramaBackground> bg_;
  bool is_from_overworld_ = false;
  std::shared_ptr<menus::Choice> menu_;
  std::vector<Value> events_on_option_select_;
};

}  // namespace qv
