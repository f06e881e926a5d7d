// The event command table and the registries built from it.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "events/commands/argument_types.h"
#include "events/commands/event_command_kind.h"

namespace qv {
namespace {

// Checks the command table as plain data, then the registries and signatures derived from it. Many
// checks are exact counts, so adding a command means updating numbers here: 256 nids and 42
// nicknames make the 298 names of the full registry, and each dialect leaves some of them out.
// kind() takes a nid or a nickname and returns the found entry itself, so two lookups can be
// compared by address. The name it gets must exist, because the pointer is dereferenced whatever
// the expectation says.
const EventCommandKind& kind(std::string_view name) {
  const EventCommandKind* found = find_event_command(name);
  EXPECT_NE(found, nullptr) << name;
  return *found;
}

TEST(EventCommandTable, EveryNumberOnceInDeclarationOrderWithFortyTwoDistinctNicknames) {
  const auto& kinds = get_commands();
  ASSERT_EQ(kinds.size(), 256u);
  std::set<std::string> names;
  int nicknames = 0;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_EQ(kinds[i].no, static_cast<int>(i + 1));
    EXPECT_TRUE(names.insert(kinds[i].nid).second) << kinds[i].nid;
  }
  // A second pass, run after all nids are in the set, so that a nickname equal to the nid of a
  // later command is caught too.
  for (const auto& k : kinds) {
    // An empty nickname means none; if inserted, the second empty one would count as a clash.
    if (k.nickname.empty()) continue;
    ++nicknames;
    EXPECT_TRUE(names.insert(k.nickname).second) << "nickname clashes: " << k.nickname;
  }
  EXPECT_EQ(nicknames, 42);
  std::vector<std::string> blocks;
  for (const auto& k : kinds)
    if (k.special_handling) blocks.push_back(k.nid);
  EXPECT_EQ(blocks, (std::vector<std::string>{"if", "elif", "else", "end", "for", "endf"}));
}

TEST(EventCommandTable, EveryArgumentTypeIsRegisteredAndEveryDefaultConvertsLikeItsType) {
  std::set<std::string> types;
  for (const auto& k : get_commands())
    for (const auto& type : k.get_keyword_types()) {
      // The star is cut only for counting, so a type and its starred form count once; the lookup
      // gets the name as the kind gives it.
      types.insert(type.starts_with('*') ? type.substr(1) : type);
      EXPECT_NE(get(type), nullptr) << k.nid << ": " << type;
    }
  EXPECT_EQ(types.size(), 106u);
  EXPECT_EQ(argument_type_names().size(), 114u + 5u + 10u);  // types, families, brace-form tags
  // The table's values when absent are already of their type's kind.
  EXPECT_EQ(kind("music").values_when_absent(), (std::vector<Value>{Value(), Value(400)}));
  // Entries follow the keyword positions, and a place without a default holds an empty Value.
  EXPECT_EQ(kind("bop_portrait").values_when_absent(), (std::vector<Value>{Value(), Value(2), Value(133)}));
  const auto& table = kind("table").values_when_absent();
  EXPECT_EQ(table[3], Value::tuple({0, 1}));
  EXPECT_EQ(table[5], Value::enum_member("Alignments", "TOP_LEFT"));
  EXPECT_EQ(table[6], Value("menu_bg_base"));
  EXPECT_EQ(kind("choice").values_when_absent()[4], Value::enum_member("Orientation", "VERTICAL"));
  EXPECT_EQ(kind("party_transfer").values_when_absent()[3], Value(""));
  EXPECT_EQ(kind("sound").values_when_absent()[1], Value(1.0));
  EXPECT_EQ(kind("activate_turnwheel").values_when_absent()[0], Value(true));
}

TEST(EventCommandTable, RegistriesOfBothDialects) {
  EXPECT_EQ(ALL_EVENT_COMMANDS().size(), 298u);
  const auto plain = get_all_event_commands(EventVersion::EVENT);
  const auto code = get_all_event_commands(EventVersion::PYEV1);
  ASSERT_TRUE(plain && code);
  // One short of the full 298: say is the name left out.
  EXPECT_EQ(plain->size(), 297u);
  EXPECT_TRUE(plain->contains("s"));
  EXPECT_FALSE(plain->contains("say"));
  EXPECT_EQ(code->size(), 281u);
  for (const char* name : {"s", "say", "finish", "wait", "end_skip", "u", "gvar"}) EXPECT_TRUE(code->contains(name)) << name;
  // break, narrate and find_unlock are missing here without being in the forbidden list below, so
  // that list alone does not account for the 17 names this dialect lacks.
  for (const char* name : {"comment", "#", "break", "narrate", "loop_units", "mgvar", "if", "for", "find_unlock"})
    EXPECT_FALSE(code->contains(name)) << name;
  const auto names = code->names();
  EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
            (std::vector<std::string>{"wait", "finish", "end_skip"}));
  // Nids in declaration order, then the nicknames.
  const auto all = ALL_EVENT_COMMANDS().names();
  EXPECT_EQ(all.front(), "comment");
  EXPECT_EQ(all[255], "change_team_palette");
  EXPECT_EQ(all[256], "#");
  EXPECT_EQ(FORBIDDEN_PYTHON_COMMAND_NIDS(),
            (std::vector<std::string>{"comment", "if", "elif", "else", "end", "for", "endf", "loop_units",
                                      "modify_game_var", "modify_level_var", "#", "mgvar", "mlvar"}));
}

TEST(EventCommandTable, DialectColumnAgreesWithTheRegistries) {
  const auto& code = code_event_commands();
  for (const auto& k : get_commands()) {
    const bool plain = plain_event_commands().contains(k.nid);
    const bool in_code = code.contains(k.nid);
    // A kind marked for neither dialect alone is in both registries, and by these two rules no nid
    // can be missing from both.
    EXPECT_EQ(plain, k.dialects != Dialects::CODE) << k.nid;
    EXPECT_EQ(in_code, k.dialects != Dialects::PLAIN) << k.nid;
  }
}

TEST(EventCommandTable, SignaturesAsTheKindsGiveThem) {
  EXPECT_EQ(kind("set_fog_of_war").flags(), std::vector<std::string>{"no_warn"});
  EXPECT_EQ(kind("wait").get_keyword_types(), std::vector<std::string>{"Time"});
  EXPECT_EQ(kind("music").get_keyword_types(), (std::vector<std::string>{"Music", "Time"}));
  EXPECT_EQ(kind("add_portrait").flags().back(), "no_warn");
  EXPECT_EQ(kind("speak").get_validator_from_keyword("TextSpeed"), "Float");
  EXPECT_EQ(kind("speak").get_validator_from_keyword("SpeakerOrStyle"), "Speaker");
  EXPECT_EQ(kind("speak").get_validator_from_keyword("Hold"), std::nullopt);
  EXPECT_EQ(&kind("mirror"), &kind("mirror_portrait"));
  EXPECT_EQ(&kind("break"), &kind("finish"));
  EXPECT_EQ(kind("rmtable").nid, "remove_table");
  EXPECT_EQ(kind("set_mode_rng").keywords, std::vector<std::string>{"rng"});
  EXPECT_EQ(tag_text(kind("give_item").tag), "Modify Unit Properties");
  // A star keyword takes every position from its own on.
  const auto& say = kind("say");
  for (std::size_t index : {1u, 5u, 14u}) {
    ASSERT_NE(say.get_keyword_from_index(index), nullptr);
    EXPECT_EQ(*say.get_keyword_from_index(index), "*Text") << index;
  }
  EXPECT_EQ(*say.get_keyword_from_index(0), "SpeakerOrStyle");
  EXPECT_EQ(*kind("music").get_keyword_from_index(1), "FadeIn");
  // music has two keywords and no star, so index 2 is past the end and gives null, unlike index 14
  // of say.
  EXPECT_EQ(kind("music").get_keyword_from_index(2), nullptr);
}

TEST(EventCommandTable, ParameterNamesFollowTheRenamingRule) {
  struct Case {
    const char* command;
    const char* keyword;
    const char* parameter;
  };
  // Words are split at capitals, lowercased and joined by underscores. A run of capitals stays one
  // word (AIRadius gives ai_radius), a digit stays with its word (Unit1 gives unit1) and the star
  // is dropped.
  for (const Case& c : {Case{"add_portrait", "ScreenPosition", "screen_position"},
                        Case{"give_item", "GlobalUnitOrConvoy", "global_unit_or_convoy"},
                        Case{"add_talk", "Unit1", "unit1"}, Case{"set_fog_of_war", "AIRadius", "ai_radius"},
                        Case{"textbox", "NID", "nid"}, Case{"say", "*Text", "text"},
                        Case{"draw_overlay_sprite", "SpriteID", "sprite_id"}}) {
    const auto& k = kind(c.command);
    // The index found for the keyword also picks the parameter name, so both lists must keep the
    // same order.
    const auto index = k.keyword_index(c.keyword);
    ASSERT_TRUE(index) << c.keyword;
    EXPECT_EQ(k.parameter_names()[*index], c.parameter);
  }
}

}  // namespace
}  // namespace qv
