// The cost of one equation call for one unit of the demo, on the native
// path and on the reference path (the embedded interpreter): HITPOINTS
// (one stat read), AVOID (a call of another equation) and RATING (eight
// stat reads, min/max and floor divisions).

#include <benchmark/benchmark.h>

#include <memory>

#include "data/database/database.h"
#include "data/serialization/serialization_version.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/equations.h"
#include "scripting/interpreter.h"
#include "scripting/python_equations.h"

namespace {

using qv::equations::Paths;

struct Fixture {
  Fixture() {
    qv::program_interpreter();
    qv::db().load(std::filesystem::path(QV_SOURCE_DIR) / "demo.qvproj", qv::CURRENT_SERIALIZATION_VERSION);
    qv::equations::install_back_end(qv::make_python_equation_back_end());
    native = qv::equations::make_parser(qv::db(), Paths::Native);
    reference = qv::equations::make_parser(qv::db(), Paths::ReferenceOnly);
    unit = std::make_shared<qv::UnitObject>("Alden");
    unit->stats = qv::db().units.get("Alden")->bases;
  }
  std::unique_ptr<qv::Parser> native;
  std::unique_ptr<qv::Parser> reference;
  std::shared_ptr<qv::UnitObject> unit;
};

Fixture& fixture() {
  static Fixture made;
  return made;
}

void run(benchmark::State& state, Paths paths, const char* nid) {
  Fixture& f = fixture();
  const qv::Parser& parser = paths == Paths::Native ? *f.native : *f.reference;
  for (auto _ : state) benchmark::DoNotOptimize(parser.get(nid, *f.unit));
}

void BM_Native_Hitpoints(benchmark::State& state) { run(state, Paths::Native, "HITPOINTS"); }
void BM_Reference_Hitpoints(benchmark::State& state) { run(state, Paths::ReferenceOnly, "HITPOINTS"); }
void BM_Native_Avoid(benchmark::State& state) { run(state, Paths::Native, "AVOID"); }
void BM_Reference_Avoid(benchmark::State& state) { run(state, Paths::ReferenceOnly, "AVOID"); }
void BM_Native_Rating(benchmark::State& state) { run(state, Paths::Native, "RATING"); }
void BM_Reference_Rating(benchmark::State& state) { run(state, Paths::ReferenceOnly, "RATING"); }

BENCHMARK(BM_Native_Hitpoints);
BENCHMARK(BM_Reference_Hitpoints);
BENCHMARK(BM_Native_Avoid);
BENCHMARK(BM_Reference_Avoid);
BENCHMARK(BM_Native_Rating);
BENCHMARK(BM_Reference_Rating);

}  // namespace

BENCHMARK_MAIN();
