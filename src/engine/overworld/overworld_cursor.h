#pragma once
// OverworldCursor: the tile cursor of the overworld map. It keeps the map
// cursor's stepping, sliding, mouse and camera nudges; it takes its bounds
// from the overworld manager, slides twice as fast in its speed-up state,
// places itself on the selected party's node and hovers entities and
// revealed nodes. Its picture is "overworld_cursor": ten 32 x 32 frames
// cycled on the shared counter that advances every six frames.

#include <optional>

#include "engine/map/base_cursor.h"
#include "engine/platform/surface.h"

namespace qv {

class OverworldEntityObject;
class OverworldManager;
class OverworldNodeObject;
class SpriteDict;

struct OverworldHover {
  OverworldEntityObject* entity = nullptr;
  const OverworldNodeObject* node = nullptr;  // revealed nodes only
};

class OverworldCursor final : public BaseCursor {
 public:
  static constexpr int FRAME_COUNT = 10;
  static constexpr int FRAME_SIZE = 32;

  // The frames are cut from the sheet in `sprites`.
  OverworldCursor(Camera* camera, SpriteDict& sprites);

  // Takes the manager's map bounds and stands on their top-left tile.
  void set_overworld_manager(OverworldManager* manager);
  // Slide speed 2 while true (BACK held), else 1.
  void set_speed_state(bool fast) { set_transition_speed(fast ? 2 : 1); }
  // Onto the selected party's node, the camera centred there (at once when
  // immediate, else panning); nothing when the party stands on no node.
  void autocursor(bool immediate = false) override;

  // The overworld hovers no unit of a level.
  UnitObject* get_hover() const override { return nullptr; }
  // The entity shown on the cursor's tile and the revealed node there.
  OverworldHover get_overworld_hover() const;
  // Frame (shared six-frame counter mod 10) of the sheet.
  Surface get_image() override;

 private:
  SpriteDict& sprites_;
  OverworldManager* manager_ = nullptr;
  Surface frames_[FRAME_COUNT];
};

}  // namespace qv
