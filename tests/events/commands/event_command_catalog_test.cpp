// The catalog of event command implementations.

#include <gtest/gtest.h>

#include <set>

#include "events/commands/event_command_catalog.h"
#include "events/commands/event_parser.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

// The implementations under test never touch the running event, which is
// not built here; they get a reference to stand-in storage.
Event& no_event() {
  alignas(std::max_align_t) static unsigned char storage[64] = {};
  return *reinterpret_cast<Event*>(storage);
}

TEST(EventCommandCatalog, EveryCommandButTheBlockCommandsHasAnImplementation) {
  EventCommandCatalog catalog;
  register_event_commands(catalog);
  EXPECT_EQ(catalog.size(), 252u);
  for (const auto& kind : get_commands())
    EXPECT_EQ(catalog.contains(kind.nid), !kind.special_handling) << kind.nid;
  EXPECT_TRUE(catalog.contains("show_simple_objective"));
  EXPECT_TRUE(catalog.contains("objective_dropdown"));
  EXPECT_FALSE(catalog.contains("u"));  // nicknames are looked up as their nid
}

TEST(EventCommandCatalog, CommentsDoNothingSilentlyAndBlockCommandsHaveNoImplementation) {
  EventCommandCatalog catalog;
  register_event_commands(catalog);
  test::LogCapture log;
  EXPECT_TRUE(catalog.run(no_event(), make_comment("note")));
  EXPECT_FALSE(catalog.run(no_event(), *parse_text_to_command("end").command));
  EXPECT_TRUE(log.lines().empty());
}

TEST(EventCommandCatalog, ImplementationsGetArgumentsByParameterNameWithTheTablesValuesWhenAbsent) {
  EventCommandCatalog catalog;
  std::vector<std::pair<std::string, Value>> seen;
  FlagSet seen_flags;
  catalog.add("bop_portrait", [&](Event&, const CommandArguments& arguments, const FlagSet& flags) {
    for (const auto& [name, value] : arguments) seen.emplace_back(name, value.value());
    seen_flags = flags;
  });
  const auto line = *parse_text_to_command("bop;Alden;;no_block").command;
  auto [parameters, flags] = convert_parse(line, nullptr);
  catalog.run(no_event(), EventCommand(line.kind(), std::move(parameters), std::move(flags)));
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, Value>>{
                      {"portrait", Value("Alden")}, {"num_bops", Value(2)}, {"time", Value(133)}}));
  EXPECT_EQ(seen_flags, FlagSet{"no_block"});
  EXPECT_FALSE(catalog.run(no_event(), *parse_text_to_command("wait;1").command));
}

// run() finds a command's implementation by its kind's place in the table;
// that must follow every add, replacement and clear of the catalog by nid.
TEST(EventCommandCatalog, RunReachesTheLatestImplementationOfTheNidAfterReplacingAndClearing) {
  EventCommandCatalog catalog;
  std::vector<std::string> ran;
  const auto recorder = [&ran](std::string name) {
    return [&ran, name](Event&, const CommandArguments&, const FlagSet&) { ran.push_back(name); };
  };
  const EventCommand wait = *parse_text_to_command("wait;1").command;
  catalog.add("wait", recorder("first"));
  register_event_commands(catalog);  // replaces it, and grows the catalog past its first size
  catalog.add("wait", recorder("last"));
  EXPECT_TRUE(catalog.run(no_event(), wait));
  // A kind that is a copy, not the table's own, is found by its nid.
  const EventCommandKind copied_kind = wait.kind();
  EXPECT_TRUE(catalog.run(no_event(), EventCommand(copied_kind)));
  EXPECT_EQ(ran, (std::vector<std::string>{"last", "last"}));

  catalog.clear();
  EXPECT_FALSE(catalog.run(no_event(), wait));
  EXPECT_FALSE(catalog.run(no_event(), EventCommand(copied_kind)));
  catalog.add("wait", recorder("again"));
  EXPECT_TRUE(catalog.run(no_event(), wait));
  EXPECT_EQ(ran.back(), "again");
}

}  // namespace
}  // namespace qv
