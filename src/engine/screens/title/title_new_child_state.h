#pragma once
// TitleNewChildState ("title_new_child"): over the slot list, "Overwrite"
// or "Back" for a used slot. Overwrite starts the new game in it; Back or
// BACK leaves the slot as it was.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/state.h"

namespace qv {

class GameContext;
class MemoryObjects;

namespace menus {
class Choice;
}

class TitleNewChildState final : public State {
 public:
  TitleNewChildState(std::string name, GameContext& context, MemoryObjects& objects);
  ~TitleNewChildState() override;

  HookResult start() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  const menus::Choice* menu() const { return menu_.get(); }

 private:
  GameContext& context_;
  MemoryObjects& objects_;
  std::unique_ptr<menus::Choice> menu_;
  int slot_ = 0;
};

}  // namespace qv
