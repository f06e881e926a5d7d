#pragma once
// TextEntryState ("text_entry"): the on-screen keyboard an event opens for
// a name. The cursor picks keys; Enter switches to typing on the real
// keyboard (the typed characters, accented letters included, arrive with
// the key presses) and back. START asks "text_confirm" to store the text;
// AUX leaves without storing unless the entry is forced.
//
// TextConfirmState ("text_confirm"): "Finish text entry?" with Yes, which
// stores the text through recorded actions and fades back to the event,
// and No, which returns to the keyboard with the text kept.

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/map_state.h"
#include "engine/platform/surface.h"

namespace qv {

class GameContext;
struct TextEntry;
class YesNoQuestion;

namespace menus {
class Choice;
class KeyboardMenu;
}  // namespace menus

class TextEntryState final : public MapState {
 public:
  TextEntryState(std::string name, GameContext& context);
  ~TextEntryState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  // Takes the last character off ("Select 4"), or plays "Error".
  void _back();
  // Appends a key of the keyboard while the text is under its limit
  // ("Select 1"), or plays "Error".
  void _add(const std::string& selection);

  const std::string& text() const;
  bool typing() const { return typing_; }
  const menus::KeyboardMenu* menu() const { return menu_.get(); }

 private:
  void take_typing();
  void take_buttons(std::string_view event);
  Surface create_bg_surf() const;

  GameContext& game_context_;
  std::shared_ptr<TextEntry> entry_;
  std::unique_ptr<menus::KeyboardMenu> menu_;
  std::set<std::string> keys_;
  Surface bg_surf_;
  bool typing_ = false;
};

class TextConfirmState final : public MapState {
 public:
  static constexpr std::string_view header = "Finish text entry?";

  TextConfirmState(std::string name, GameContext& context);
  ~TextConfirmState() override;

  HookResult start() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

 private:
  GameContext& game_context_;
  std::string nid_;
  std::string text_;
  std::unique_ptr<YesNoQuestion> question_;
};

}  // namespace qv
