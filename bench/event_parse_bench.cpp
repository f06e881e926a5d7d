// Cost of the plain event script form: parsing a whole script of 1,000
// generated lines (goal: at most 1 ms), and converting one four-argument
// command without braces just before it runs (goal: at most 2 us).
#include <benchmark/benchmark.h>

#include <string>

#include "events/commands/argument_types.h"
#include "events/commands/event_parser.h"

namespace {

// A script of the command kinds a chapter's events use most.
std::string generated_script(int lines) {
  static const char* const kinds[] = {
      "speak;Alden;Hello there, we have to cross the river before nightfall.",
      "add_portrait;Alden;Left;;;1.5;low_priority",
      "move_unit;Brisa;3,4;normal;closest;no_block",
      "if;game_vars.get('met_vesk') == 1",
      "game_var;met_vesk;1",
      "end",
      "give_item;Alden;Iron Sword;;no_banner",
      "music;Theme;FadeIn=400",
      "# the scene turns to the harbour",
      "wait;500",
  };
  std::string script;
  for (int i = 0; i < lines; ++i) {
    script += kinds[i % std::size(kinds)];
    script += '\n';
  }
  return script;
}

void BM_ParseScript(benchmark::State& state) {
  const std::string script = generated_script(1000);
  qv::parse_script_to_commands("wait;1");  // builds the command registries once
  for (auto _ : state) benchmark::DoNotOptimize(qv::parse_script_to_commands(script));
}
BENCHMARK(BM_ParseScript)->Unit(benchmark::kMicrosecond);

void BM_ConvertFourArguments(benchmark::State& state) {
  const auto command = *qv::parse_text_to_command("add_portrait;Alden;Left;normal;Smile,OpenEyes").command;
  qv::convert("Integer", "1");  // builds the type registry once
  for (auto _ : state) benchmark::DoNotOptimize(qv::convert_parse(command, nullptr));
}
BENCHMARK(BM_ConvertFourArguments)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
