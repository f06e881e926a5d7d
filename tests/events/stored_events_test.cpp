// Stored events: their records, dialect, catalog queries and the inspector
// over their plain scripts.

#include <gtest/gtest.h>

#include "data/database/event_prefab.h"
#include "events/commands/stored_event_parsing.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

// The event layer reaches the parser through process-wide seams, so they are installed before a
// test and put back to defaults after it. Otherwise one test's hooks would leak into the next.
class StoredEvents : public ::testing::Test {
 protected:
  void SetUp() override { install_event_script_seams(); }
  void TearDown() override { event_script_seams() = EventScriptSeams(); }

  // Builds a record in the stored form without a "nid" key, since the prefab derives its nid from
  // level and name.
  static Value event(const char* name, const char* level, const char* trigger, std::vector<Value> source) {
    return Value::dict({{"name", name},
                        {"trigger", trigger},
                        {"level_nid", level},
                        {"condition", "True"},
                        {"commands", Value::list()},
                        {"only_once", false},
                        {"priority", 20},
                        {"_source", Value::list(std::move(source))}});
  }
  // Keeps the order of the input, so comparing the result checks the order of a query as well as
  // its contents.
  static std::vector<std::string> nids(const std::vector<EventPrefab*>& events) {
    std::vector<std::string> out;
    for (const EventPrefab* e : events) out.push_back(e->nid());
    return out;
  }
};

// The nid is the level, a space and the name, with "Global" in place of an empty level. An event
// without a name has an empty nid rather than "Global ".
TEST_F(StoredEvents, NidsPrioritiesAndDialects) {
  EventPrefab intro("Intro");
  intro.level_nid = "0";
  EXPECT_EQ(intro.nid(), "0 Intro");
  intro.level_nid.clear();
  EXPECT_EQ(intro.nid(), "Global Intro");
  EXPECT_EQ(EventPrefab("").nid(), "");

  // Empty text and None fall back to 20, but a stored 0 is a real priority and must stay 0.
  for (const auto& [stored, expected] : {std::pair{Value(""), Value(20)}, std::pair{Value(0), Value(0)},
                                         std::pair{Value(), Value(20)}, std::pair{Value(7), Value(7)}}) {
    Value saved = event("E", "", "", {});
    saved.set_item("priority", stored);
    EXPECT_EQ(EventPrefab::restore(saved).priority, expected) << stored.repr();
  }

  struct Case {
    const char* first_line;
    EventVersion version;
  };
  // The first line alone decides the dialect and must be the whole marker, with or without the
  // blank: "#pyev12" and "#pyev1x" begin with it and still count as plain scripts.
  for (const Case& c : {Case{"#pyev1", EventVersion::PYEV1}, Case{"#pyev 1", EventVersion::PYEV1},
                        Case{"#pyev1\n$speak A B", EventVersion::PYEV1}, Case{"#pyev12", EventVersion::EVENT},
                        Case{"#pyev1x", EventVersion::EVENT}, Case{"#pyev2", EventVersion::EVENT},
                        Case{"#pyev", EventVersion::EVENT}, Case{"speak;A;B", EventVersion::EVENT}}) {
    EventPrefab e("E");
    e.set_source(c.first_line);
    EXPECT_EQ(e.version(), c.version) << c.first_line;
  }
  EXPECT_EQ(EventPrefab("E").version(), EventVersion::EVENT);

  EventPrefab paragraphs("E");
  // The three bytes are the UTF-8 form of U+2029, the paragraph separator. It ends a line just as
  // a newline does, and source() joins the lines again with plain newlines.
  paragraphs.set_source("wait;1\xE2\x80\xA9wait;2\nwait;3");
  EXPECT_EQ(paragraphs.source_lines(), (std::vector<std::string>{"wait;1", "wait;2", "wait;3"}));
  EXPECT_EQ(paragraphs.source(), "wait;1\nwait;2\nwait;3");
}

TEST_F(StoredEvents, LegacyCommandsRunEmptyAndSaveAsSourceLines) {
  Value saved = event("Old", "1", "level_start", {});
  // Three old-style entries: a complete speak, a speak with one argument too few, and one with no
  // argument list at all. The last cannot be restored, so it is logged and dropped, which leaves
  // two commands.
  saved.set_item("commands", Value::list({Value::list({"speak", Value::list({"Alden", "Hi"})}),
                                          Value::list({"speak", Value::list({"Hi"})}), Value::list({"broken"})}));
  test::LogCapture log;
  EventPrefab old = EventPrefab::restore(saved);
  EXPECT_TRUE(log.contains("Couldn't restore event command"));
  EXPECT_EQ(old.commands.size(), 2u);
  EXPECT_TRUE(old.source_lines().empty());

  EventCatalog catalog;
  catalog.append(std::move(old));
  // It runs as an empty script: one empty line, a comment.
  const auto& commands = catalog.inspector.get_commands("1 Old");
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands.front()->command_nid(), "comment");

  // save turns the old commands into source lines, joining nid and arguments with semicolons. The
  // incomplete speak is kept but commented out with "#", so its text survives without being run.
  const Value written = catalog.values().front()->save();
  EXPECT_EQ(*written.find("commands"), Value::list());
  EXPECT_EQ(*written.find("_source"), Value::list({"speak;Alden;Hi", "#speak;Hi"}));
  EXPECT_EQ(*written.find("nid"), Value("1 Old"));
  // Saving changes the event itself as well: its source, empty after the restore, now holds both
  // lines.
  EXPECT_EQ(catalog.values().front()->source_lines().size(), 2u);
  // The saved form restores to the same and saves the same again.
  EXPECT_EQ(EventPrefab::restore(written).save(), written);
}

TEST_F(StoredEvents, CatalogQueriesKeepTheCatalogsOrder) {
  EventCatalog catalog;
  catalog.restore(Value::list({event("Intro", "0", "level_start", {}), event("Intro", "", "level_start", {}),
                               event("Intro", "1", "level_start", {}), event("Outro", "0", "level_end", {}),
                               event("Intro", "0", "level_start", {})}));
  EXPECT_EQ(catalog.size(), 4u);  // the repeated "0 Intro" is dropped
  // An event of the asked level and a global one both answer a trigger. With an empty level, as in
  // the next check, global events alone do.
  EXPECT_EQ(nids(catalog.get("level_start", "0")), (std::vector<std::string>{"0 Intro", "Global Intro"}));
  EXPECT_EQ(nids(catalog.get("level_start", "")), (std::vector<std::string>{"Global Intro"}));
  EXPECT_EQ(nids(catalog.get_by_level("1")), (std::vector<std::string>{"Global Intro", "1 Intro"}));
  // Here an empty level means no filter, so the global and the level events all come back, unlike
  // get above.
  EXPECT_EQ(catalog.get_by_level("").size(), 4u);
  EXPECT_EQ(nids(catalog.get_by_nid_or_name("Intro")),
            (std::vector<std::string>{"0 Intro", "Global Intro", "1 Intro"}));
  // Narrowing by level still lets global events through, so "0 Intro" is the one left out.
  EXPECT_EQ(nids(catalog.get_by_nid_or_name("Intro", "1")), (std::vector<std::string>{"Global Intro", "1 Intro"}));
  EXPECT_EQ(nids(catalog.get_by_nid_or_name("0 Outro")), (std::vector<std::string>{"0 Outro"}));
  EXPECT_EQ(catalog.get_from_nid("1 Intro")->level_nid, "1");
  EXPECT_EQ(catalog.get_from_nid("2 Intro"), nullptr);

  // The new event joins the catalog, which is why the second call meets a taken nid and gets "_1".
  // Suffixes are counted per nid, so the global one below starts without any.
  EXPECT_EQ(catalog.create_new("0").nid(), "0 New Event");
  EXPECT_EQ(catalog.create_new("0").nid(), "0 New Event_1");
  EXPECT_EQ(catalog.create_new("0").nid(), "0 New Event_2");
  EXPECT_EQ(catalog.create_new().nid(), "Global New Event");
}

TEST_F(StoredEvents, InspectorReadsThePlainScripts) {
  EventCatalog catalog;
  catalog.restore(Value::list(
      {event("Intro", "0", "level_start", {"music;Theme", "game_var;met;True", "speak;Alden;{v:a.b}"}),
       event("Battle", "0", "turn_change", {"change_music;player_phase;War", "level_var;count;1", "music;Storm"}),
       event("Town", "1", "level_start", {"level_var;town;1", "speak;{v:a+b};Hi"}),
       event("Shared", "", "", {"game_var;flag;1", "music;Shared"}),
       event("Code", "0", "", {"#pyev1", "$music Theme"})}));

  // The inspector accepts a bare name as well as a nid; the "#pyev1" script in the next check
  // yields no commands because plain scripts are all it parses.
  EXPECT_EQ(catalog.inspector.get_commands("Intro").size(), 3u);
  EXPECT_TRUE(catalog.inspector.get_commands("0 Code").empty());
  // Names set by game_var and level_var are gathered together. Global "flag" is not part of level
  // "0", and an empty level, as below, means the global events, not the whole catalog.
  EXPECT_EQ(catalog.inspector.find_all_variables_in_level("0"), (std::set<std::string>{"met", "count"}));
  EXPECT_EQ(catalog.inspector.find_all_variables_in_level(""), (std::set<std::string>{"flag"}));

  const auto calls = catalog.inspector.find_all_calls_of_command("music", "0");
  ASSERT_EQ(calls.size(), 2u);
  // Calls are keyed by event nid and zero-based command index, so Battle comes before Intro
  // although it was stored later. Its music command is the third line, hence 2, and change_music
  // is a different command that does not count.
  EXPECT_EQ(calls.begin()->first, (std::pair<std::string, std::size_t>{"0 Battle", 2}));
  EXPECT_EQ(*calls.begin()->second->argument("Music"), Value("Storm"));
  EXPECT_EQ(catalog.inspector.find_all_calls_of_command("music").size(), 3u);

  // The symbol is matched as written: "a.b" does not match "a+b" or "axb".
  EXPECT_EQ(catalog.inspector.find_all_occurrences_of_symbol("a.b"), (std::set<std::string>{"0 Intro"}));
  EXPECT_EQ(catalog.inspector.find_all_occurrences_of_symbol("a+b"), (std::set<std::string>{"1 Town"}));
  // A symbol matches as a whole word: "a" is found in "a.b" and "a+b", but not inside "game_var"
  // or "Shared". The "Alde" check below fails to match "Alden" for the same reason.
  EXPECT_EQ(catalog.inspector.find_all_occurrences_of_symbol("a"), (std::set<std::string>{"0 Intro", "1 Town"}));
  EXPECT_EQ(catalog.inspector.find_all_occurrences_of_symbol("Storm"), (std::set<std::string>{"0 Battle"}));
  EXPECT_TRUE(catalog.inspector.find_all_occurrences_of_symbol("Alde").empty());

  // The cache holds the parsed script until it is cleared.
  catalog.get_from_nid("0 Intro")->set_source("wait;1");
  // Still 3 although the source now has one line: set_source does not touch the cache, so whoever
  // edits a script must clear its entry.
  EXPECT_EQ(catalog.inspector.get_commands("0 Intro").size(), 3u);
  catalog.inspector.clear_cache("0 Intro");
  EXPECT_EQ(catalog.inspector.get_commands("0 Intro").size(), 1u);

  // A moved catalog's inspector reads the catalog it moved into.
  EventCatalog moved = std::move(catalog);
  // Two, because "0 Intro" lost its music line above, leaving Battle and Shared. An inspector
  // still tied to the old catalog would be reading a moved-from object.
  EXPECT_EQ(moved.inspector.find_all_calls_of_command("music").size(), 2u);
}

}  // namespace
}  // namespace qv
