// Speak styles: merging, defining anew, and the library's trip through a
// save.

#include "events/dialog/speak_style_library.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// update lays the argument's set fields over the receiver's. Here noir supplies background,
// font_color and message_tail, while speed, num_lines, boop_sound and font_type come through from
// "__default".
TEST(SpeakStyles, DefaultMergedWithNoir) {
  const SpeakStyleLibrary library;
  const SpeakStyle merged = library.get("__default")->update(*library.get("noir"));
  // The merged style is nameless: neither "__default" nor "noir" carries its nid over.
  EXPECT_EQ(merged.nid, "");
  EXPECT_EQ(merged.background, "menu_bg_dark");
  EXPECT_EQ(merged.font_color, "white");
  EXPECT_EQ(merged.message_tail, "None");
  EXPECT_EQ(merged.speed, 1.0);
  EXPECT_EQ(merged.num_lines, 2);
  EXPECT_EQ(merged.boop_sound, "Talk_Boop");
  EXPECT_EQ(merged.font_type, "convo");
  // overworld_narration sets no tail: the tail beneath stays.
  EXPECT_EQ(merged.update(*library.get("overworld_narration")).message_tail, "None");
  // Pins the size of the built-in table, so adding or removing a built-in style means changing
  // this number.
  EXPECT_EQ(built_in_speak_styles().size(), 13u);
  // The set fields only, under the text box's argument names.
  const Value noir = library.get("noir")->as_dict();
  // Unset fields are left out of the dict, but flags appear even when the set is empty.
  EXPECT_EQ(noir, Value::dict({{"font_color", Value("white")},
                               {"background", Value("menu_bg_dark")},
                               {"message_tail", Value("None")},
                               {"flags", Value::set()}}));
}

// define on a known name merges into the stored style. Flags are joined, so "hold" lands beside
// the built-in "no_talk", and the empty style defined next takes neither away.
TEST(SpeakStyles, FlagsOnlyAccumulateAndARedefinitionChangesOnlyItsFields) {
  SpeakStyleLibrary library;
  SpeakStyle hold;
  hold.flags = {"hold"};
  library.define("thought_bubble", hold);
  EXPECT_EQ(library.get("thought_bubble")->flags, (std::set<std::string>{"hold", "no_talk"}));
  library.define("thought_bubble", SpeakStyle{});
  EXPECT_EQ(library.get("thought_bubble")->flags, (std::set<std::string>{"hold", "no_talk"}));

  // Copied by value, since the define below changes the library's own entry.
  const SpeakStyle before = *library.get("hint");
  SpeakStyle width_only;
  width_only.width = 96;
  library.define("hint", width_only);
  SpeakStyle expected = before.copy();
  expected.width = 96;
  EXPECT_EQ(*library.get("hint"), expected);

  // A new name stores the style as given.
  library.define("villager", width_only);
  EXPECT_EQ(library.get("villager")->width, 96);
}

TEST(SpeakStyles, SavedLibraryRestoresOverTheBuiltIns) {
  SpeakStyleLibrary library;
  SpeakStyle changed;
  changed.font_color = "red";
  changed.position = Point{8, 16};
  // false here and 0.0 below are set values, not unset ones. A save or merge that tested them for
  // truth would lose both.
  changed.draw_cursor = false;
  changed.speed = 0.0;
  library.define("hint", changed);
  library.define("villager", changed);
  Value saved = library.save();
  // A save from an engine that did not know "noir", and a field saved empty.
  ASSERT_TRUE(saved.find_text("noir"));
  Value kept = Value::dict();
  for (const auto& [key, fields] : saved.as_dict().entries)
    if (key.as_string() != "noir") kept.set_item(key, fields);
  Value villager = *kept.find_text("villager");
  // Empty text and None both have to come back as unset, which the has_value checks below confirm.
  villager.set_item(Value("background"), Value(""));
  villager.set_item(Value("width"), Value());
  kept.set_item(Value("villager"), villager);

  SpeakStyleLibrary restored;
  restored.restore(kept);
  ASSERT_TRUE(restored.get("noir"));
  EXPECT_EQ(*restored.get("noir"), *SpeakStyleLibrary().get("noir"));
  EXPECT_EQ(restored.get("hint")->font_color, "red");
  EXPECT_EQ(restored.get("hint")->position, BoxPosition(Point{8, 16}));
  EXPECT_EQ(restored.get("hint")->draw_cursor, false);
  EXPECT_EQ(restored.get("hint")->speed, 0.0);
  // The style defined above set no width, so 128 is the built-in hint's own, kept by the merge and
  // then by the save.
  EXPECT_EQ(restored.get("hint")->width, 128);
  EXPECT_FALSE(restored.get("villager")->background.has_value());
  EXPECT_FALSE(restored.get("villager")->width.has_value());
  EXPECT_EQ(restored.get("villager")->font_color, "red");
  // Every style comes back as it was saved.
  SpeakStyleLibrary again;
  again.restore(library.save());
  EXPECT_EQ(again.save(), library.save());
}

}  // namespace
}  // namespace qv
