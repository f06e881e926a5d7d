#pragma once
// BaseLibraryState ("base_library"): the unlocked lore outside the guide,
// grouped under yellow category headers that the cursor skips, with the
// chosen entry's text in a panel at the right. LEFT and RIGHT turn its
// pages, SELECT turns them wrapping to the first; AUX jumps to the first
// entry of the next category and INFO to that of the previous one.
//
// BaseGuideState ("base_guide"): the same screen over the unlocked lore of
// the category "Guide", without headers.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"
#include "engine/screens/base/lore_display.h"

namespace qv {

class GameContext;
class MemoryObjects;
class PanoramaBackground;
struct Lore;

namespace menus {
class Choice;
}

class BaseLibraryState : public State {
 public:
  static constexpr int ROWS = 9;

  BaseLibraryState(std::string name, GameContext& context, MemoryObjects& objects);
  ~BaseLibraryState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  const menus::Choice* menu() const { return menu_.get(); }
  const LoreDisplay& display() const { return display_; }
  const std::vector<std::string>& categories() const { return categories_; }

 protected:
  // The rows (a header row repeats its category's first entry) and which
  // of them are headers.
  struct Shelf {
    std::vector<const Lore*> options;
    std::vector<bool> headers;
    std::vector<std::string> categories;
  };
  virtual Shelf build_shelf() const;

  GameContext& context_;
  MemoryObjects& objects_;

 private:
  void build_menu(const Shelf& shelf);
  void show_current();
  // The cursor to the first entry of the category `step` places on.
  void jump_category(int step);

  FluidScroll fluid_;
  std::shared_ptr<PanoramaBackground> bg_;
  std::vector<std::string> categories_;
  std::unique_ptr<menus::Choice> menu_;
  LoreDisplay display_;
};

class BaseGuideState final : public BaseLibraryState {
 public:
  using BaseLibraryState::BaseLibraryState;

 protected:
  Shelf build_shelf() const override;
};

}  // namespace qv
