// Code-flavoured event scripts on the demo's Prologue: compiling a script
// of 200 lines with 50 command lines and making its command sequence, and
// fetching one command from a running sequence.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "events/code_scripts/python_event_processor.h"
#include "scripting/event_scripts.h"
#include "scripting/interpreter.h"
#include "support/demo_project.h"
#include "utilities/logging.h"

namespace {

struct Prologue {
  Prologue() {
    qv::program_interpreter();
    qv::LogSink previous = qv::set_log_sink([](const qv::LogRecord&) {});
    qv::bench::load_demo_project();
    qv::game().build_new();
    qv::game().start_level("0");
    qv::set_log_sink(std::move(previous));
    engine = qv::make_python_code_script_engine(nullptr);
    context = qv::CodeScriptContext{&qv::game(), nullptr, nullptr, {}, &args, "Global Bench"};
  }
  ~Prologue() {
    // Python objects go before the interpreter ends.
    engine.reset();
  }
  std::shared_ptr<const qv::CodeScriptEngine> engine;
  qv::Value args = qv::Value::dict();
  qv::CodeScriptContext context;
};

Prologue& prologue() {
  static Prologue level;
  return level;
}

// Four lines per command: code, a condition, the command, more code.
std::string two_hundred_lines() {
  std::string script = "#pyev1";
  for (int i = 0; i < 50; ++i) {
    const std::string n = std::to_string(i);
    script += "\nx" + n + " = " + n + " * 2\nif x" + n + " >= 0:\n    $wait x" + n + "\ny" + n + " = x" + n + " + 1";
  }
  return script;
}

void BM_CompileAndMakeRunnable(benchmark::State& state) {
  Prologue& p = prologue();
  const std::string script = two_hundred_lines();
  for (auto _ : state) {
    const qv::CompiledEvent compiled = p.engine->compile("Global Bench", script, 0);
    benchmark::DoNotOptimize(p.engine->get_runnable(compiled, p.context));
  }
}
BENCHMARK(BM_CompileAndMakeRunnable)->Unit(benchmark::kMillisecond);

void BM_FetchOneCommand(benchmark::State& state) {
  Prologue& p = prologue();
  qv::PythonEventProcessor processor(*p.engine, "Global Bench", "#pyev1\nn = 0\nwhile True:\n    n += 1\n    $wait n",
                                     p.context);
  for (auto _ : state) benchmark::DoNotOptimize(processor.fetch_next_command());
}
BENCHMARK(BM_FetchOneCommand)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
