// The editor's questions to the argument types on the demo project: which
// texts a keyword accepts and which values it offers, with and without a
// level.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/database/event_script_seams.h"
#include "data/database/level_prefab.h"
#include "data/resources/resources.h"
#include "events/commands/argument_checks.h"
#include "events/commands/stored_event_parsing.h"
#include "harness/demo_game.h"

namespace qv {
namespace {

class ArgumentChecksTest : public test::DemoGame {
 protected:
  void SetUp() override {
    DemoGame::SetUp();
    install_event_script_seams();
  }
  void TearDown() override {
    event_script_seams() = EventScriptSeams();
    DemoGame::TearDown();
  }
  Value check(std::string_view type, std::string_view text, const LevelPrefab* level = nullptr) {
    return validate(type, text, level, {&db(), &resources()});
  }
  std::vector<std::string> offered(std::string_view type, std::optional<NID> level = std::nullopt) {
    std::vector<std::string> values;
    for (const ArgumentEntry& entry : valid_entries(type, level, {}, {&db(), &resources()}))
      values.push_back(entry.value);
    return values;
  }
  const LevelPrefab* prologue() { return db().levels.get("0"); }
};

TEST_F(ArgumentChecksTest, AcceptedAndRejectedTexts) {
  struct Case {
    const char* type;
    const char* text;
    bool with_level;
    Value expected;
  };
  const Case cases[] = {
      {"Unit", "Whoever", false, Value("Whoever")},
      {"Unit", "{unit1}", true, Value(true)},
      {"Unit", "Alden", true, Value("Alden")},
      {"Unit", "Corvin", true, Value()},
      {"GlobalUnit", "Corvin", true, Value("Corvin")},
      {"GlobalUnitOrConvoy", "CONVOY", true, Value("CONVOY")},
      {"SaveSlot", "0", false, Value("0")},
      {"SaveSlot", "2", false, Value("2")},
      {"SaveSlot", "SUSPEND", false, Value("SUSPEND")},
      {"SaveSlot", "3", false, Value()},
      {"Music", "None", false, Value("None")},
      {"MaybeSprite", "None", false, Value("None")},
      {"Sound", "None", false, Value()},
      {"DialogVariant", "narration", false, Value("narration")},
      {"DialogVariant", "Chronicle", false, Value("Chronicle")},
      {"DialogVariant", "Whisper", false, Value()},
      {"Group", "reinforcements", true, Value("reinforcements")},
      {"Group", "reinforcements", false, Value()},
      {"StartingGroup", "STARTING", true, Value("STARTING")},
      {"Position", "Village", true, Value("Village")},
      {"Position", "3,4", true, Value("3,4")},
      {"Position", "3,400", true, Value()},
      {"Position", "1,2,3", true, Value()},
      {"PositiveInteger", "0", false, Value()},
      {"WholeNumber", "0", false, Value(0)},
      {"Placement", "PUSH", false, Value("PUSH")},
      {"RNGType", "true hit", false, Value()},
      {"Item", "Iron Sword", false, Value("Iron Sword")},
      {"Item", "Wooden Spoon", false, Value()},
      // Texts that do not read are rejected, not raised.
      {"Color3", "red", false, Value()},
      {"Color3", "255,0,256", false, Value()},
      {"Color3", "255,0,12", false, Value("255,0,12")},
      {"PositionOffset", "a,b", false, Value()},
      {"Size", "16", false, Value()},
      {"NoSuchType", "anything", false, Value("anything")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(check(c.type, c.text, c.with_level ? prologue() : nullptr), c.expected) << c.type << " " << c.text;
}

TEST_F(ArgumentChecksTest, LevelsWithoutAUsableTilemapRejectLayersAndPositions) {
  LevelPrefab& bare = *db().levels.get("0");
  bare.tilemap.reset();
  EXPECT_EQ(check("Layer", "base", &bare), Value());
  EXPECT_EQ(check("Position", "3,4", &bare), Value("3,4"));  // nothing to bound it
  bare.tilemap = "No Such Map";
  EXPECT_EQ(check("Layer", "base", &bare), Value());
  EXPECT_EQ(check("Position", "3,4", &bare), Value());
  EXPECT_EQ(check("FloatPosition", "3.5,4", &bare), Value());
}

TEST_F(ArgumentChecksTest, OfferedValues) {
  EXPECT_EQ(offered("SaveSlot"), (std::vector<std::string>{"0", "1", "2", "suspend"}));
  EXPECT_EQ(offered("GlobalUnitOrConvoy").back(), "convoy");
  EXPECT_TRUE(offered("Speaker").empty());
  EXPECT_TRUE(offered("Unit").empty());
  const auto prologue_units = offered("Unit", NID("0"));
  EXPECT_EQ(prologue_units.front(), "Alden");
  EXPECT_EQ(prologue_units.back(), "{unit2}");
  const auto variants = offered("DialogVariant");
  EXPECT_EQ(variants.front(), "thought_bubble");
  EXPECT_NE(std::find(variants.begin(), variants.end(), "Chronicle"), variants.end());
  EXPECT_EQ(offered("Group", NID("0")), std::vector<std::string>{"reinforcements"});
  EXPECT_EQ(offered("Placement"), (std::vector<std::string>{"giveup", "stack", "closest", "push"}));
}

TEST_F(ArgumentChecksTest, WithoutCatalogsEveryNameIsUnknown) {
  EXPECT_EQ(validate("Item", "Iron Sword", nullptr), Value());
  EXPECT_TRUE(valid_entries("Item", std::nullopt).empty());
  EXPECT_EQ(validate("SaveSlot", "2", nullptr), Value("2"));
}

}  // namespace
}  // namespace qv
