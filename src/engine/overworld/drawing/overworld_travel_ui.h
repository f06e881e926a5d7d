#pragma once
// OverworldTravelUI: the overlay of the free overworld. A location title
// at the top names the revealed node under the cursor and slides in from
// the side of the screen the cursor is on; a minimap in a bottom corner
// (when the engine image "BrisenMinimap" exists) marks the entities and the
// cursor and moves to the other corner when the cursor comes near. Both
// show only while "overworld" is the top state: under a menu they vanish
// at once, and slide in again on return. Entering, leaving and changing
// sides wait until no animation of the piece is queued.

#include <functional>
#include <memory>
#include <string>

#include "engine/graphics/ui/plain_text_line.h"
#include "engine/graphics/ui/ui_component.h"
#include "engine/platform/surface.h"

namespace qv {

class OverworldCursor;
class OverworldManager;
class OverworldMinimap;
class SpriteDict;

// The name of the top state of the game's stack. An empty reader counts
// as the free overworld state.
using TopStateReader = std::function<std::string()>;

class OverworldTravelUI {
 public:
  static constexpr std::string_view legal_state = "overworld";

  // The title's box and the minimap come from `sprites`.
  OverworldTravelUI(SpriteDict& sprites, OverworldManager* overworld, OverworldCursor* cursor,
                    TopStateReader top_state = {});
  ~OverworldTravelUI();
  OverworldTravelUI(const OverworldTravelUI&) = delete;
  OverworldTravelUI& operator=(const OverworldTravelUI&) = delete;

  Surface& draw(Surface& surf);

  ui_framework::UIComponent& location_title() { return *location_title_; }
  ui_framework::PlainTextLine& location_title_text() { return *location_title_text_; }
  // Null when the minimap image is missing.
  OverworldMinimap* minimap() { return minimap_.get(); }

 private:
  // The cursor's place on screen in tiles (the camera may sit between tiles).
  Vec2 cursor_on_screen() const;
  void update_title(Vec2 on_screen);
  void update_minimap(Vec2 on_screen);

  OverworldManager* overworld_;
  OverworldCursor* cursor_;
  TopStateReader top_state_;
  std::shared_ptr<ui_framework::UIComponent> base_component_;
  std::shared_ptr<ui_framework::UIComponent> location_title_;
  std::shared_ptr<ui_framework::PlainTextLine> location_title_text_;
  std::shared_ptr<OverworldMinimap> minimap_;
};

}  // namespace qv
