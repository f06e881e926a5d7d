#pragma once
// The avatar the overworld attaches to each entity it shows: the walking
// state and facing of the entity's sprite, and the footsteps of the unit it
// shows (the leader's, for a party).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/objects/overworld/overworld_entity_avatar.h"
#include "engine/sound/unit_sound.h"

namespace qv {

class OverworldEntityObject;

class UnitFootstepAvatar final : public OverworldEntityAvatar {
 public:
  // Footsteps chosen by the tags of the unit the entity shows.
  explicit UnitFootstepAvatar(const OverworldEntityObject& entity);

  bool is_moving() const override { return moving_; }
  void set_moving(bool moving) override { moving_ = moving; }
  void face(Vec2 direction) override { facing_ = direction; }
  std::optional<Vec2> fake_position() const override { return std::nullopt; }
  void play_footsteps() override { sound_.play(); }
  void stop_footsteps() override { sound_.stop(); }

  Vec2 facing() const { return facing_; }

 private:
  class Tags final : public FootstepUnit {
   public:
    explicit Tags(std::vector<std::string> tags) : tags_(std::move(tags)) {}
    bool has_tag(std::string_view tag) const override;

   private:
    std::vector<std::string> tags_;
  };

  Tags tags_;
  UnitSound sound_;
  bool moving_ = false;
  Vec2 facing_;
};

// Gives the entity a UnitFootstepAvatar unless it has an avatar already.
void attach_footstep_avatar(OverworldEntityObject& entity);

}  // namespace qv
