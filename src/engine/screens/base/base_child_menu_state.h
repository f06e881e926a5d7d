#pragma once
// BaseChildMenuState: a submenu that opens beside the base menu's chosen
// row (the memory object "option_menu"; the memory key "option_owner"
// names the row) with the base menu still drawn below it. UP and DOWN
// move it, BACK closes it at once; what SELECT does is the derived
// screen's.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"

namespace qv {

class GameContext;
class MemoryObjects;

namespace menus {
class Choice;
class Simple;
}  // namespace menus

class BaseChildMenuState : public State {
 public:
  BaseChildMenuState(std::string name, GameContext& context, MemoryObjects& objects);
  ~BaseChildMenuState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  const menus::Choice* menu() const { return menu_.get(); }

 protected:
  // The rows, built when the screen starts.
  virtual std::vector<std::string> get_options() const = 0;
  // At most this many rows show at once.
  virtual int max_shown() const { return 1000; }
  // SELECT on the current row (its sound is the screen's).
  virtual void select() = 0;

  GameContext& context_;
  MemoryObjects& objects_;
  FluidScroll fluid_;
  std::unique_ptr<menus::Choice> menu_;

 private:
  // Kept so the menu it is placed beside outlives it.
  std::shared_ptr<menus::Simple> parent_;
};

}  // namespace qv
