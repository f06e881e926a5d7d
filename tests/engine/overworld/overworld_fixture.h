#pragma once
// The demo project loaded (its overworld "brisen", the party "Eastern
// Guard" led by Alden), a hand-stepped clock, the unit_speed setting at
// 120, and small overworlds made from JSON for one behaviour each. An
// avatar that records what the walk asks of the sprite and the footsteps.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/component_system/native_components.h"
#include "engine/core/settings.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/objects/overworld/overworld_object.h"
#include "engine/objects/party_object.h"
#include "engine/objects/unit_object.h"
#include "harness/demo_game.h"
#include "harness/platform_fixture.h"
#include "harness/singletons.h"
#include "harness/test_support.h"
#include "utilities/json_value.h"

namespace qv::test {

class RecordingAvatar final : public OverworldEntityAvatar {
 public:
  bool is_moving() const override { return moving; }
  void set_moving(bool value) override { moving = value; }
  void face(Vec2 direction) override { facing = direction; }
  std::optional<Vec2> fake_position() const override { return fake; }
  void play_footsteps() override {
    playing = true;
    ++plays;
  }
  void stop_footsteps() override { playing = false; }

  bool moving = false;
  bool playing = false;
  int plays = 0;
  Vec2 facing;
  std::optional<Vec2> fake;
};

// A road at no straight or 45-degree angle: "west" (0, 0) to "south"
// (3, 10) bending at (3, 4), 5 + 6 = 11 tiles long, and a detour of about
// 10.5 tiles through "mid" (1, 5), itself two such roads. On the demo's
// 30 x 20 map of Brisen.
inline constexpr const char* kAngledWorld = R"json({"nid": "angled", "name": "Angled",
  "tilemap": "brisen_world", "overworld_nodes": [
    {"nid": "west", "name": "West", "pos": [0, 0]},
    {"nid": "south", "name": "South", "pos": [3, 10]},
    {"nid": "mid", "name": "Mid", "pos": [1, 5]}],
  "map_paths": {"(0, 0)-(3, 10)": [[0, 0], [3, 4], [3, 10]],
                "(0, 0)-(1, 5)": [[0, 0], [1, 5]],
                "(1, 5)-(3, 10)": [[1, 5], [3, 10]]}})json";

class OverworldFixture : public PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    engine::update_time();
    qv::settings().set(setting::unit_speed, 120);
    parties.put("Eastern Guard", std::make_shared<PartyObject>("Eastern Guard", "Eastern Guard", NID("Alden")));
  }
  DemoGame demo;

  // Adds the overworld to the database.
  static const OverworldPrefab& add_overworld(const std::string& json) {
    db().overworlds.append(OverworldPrefab::restore(value_from_json(nlohmann::ordered_json::parse(json))));
    return db().overworlds[db().overworlds.size() - 1];
  }

  // A fresh overworld object of a database overworld, with the fixture's
  // parties.
  std::shared_ptr<OverworldObject> fresh(const std::string& nid) {
    return OverworldObject::from_prefab(*db().overworlds.get(nid), parties, &units);
  }

  // Gives the entity a recording avatar.
  static RecordingAvatar& record(OverworldEntityObject& entity) {
    auto avatar = std::make_unique<RecordingAvatar>();
    RecordingAvatar& out = *avatar;
    entity.set_avatar(std::move(avatar));
    return out;
  }

  KeyedRegistry<NID, std::shared_ptr<PartyObject>> parties;
  KeyedRegistry<NID, std::shared_ptr<UnitObject>> units;
};

}  // namespace qv::test
