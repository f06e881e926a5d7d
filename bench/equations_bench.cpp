// The cost of one equation call for one unit of the demo, on the native
// path and on the reference path (the embedded interpreter): HITPOINTS
// (one stat read), AVOID (a call of another equation) and RATING (eight
// stat reads, min/max and floor divisions); and beside them the reference
// the interpreter path is judged by: a plain CPython function of the same
// rewritten text, called with a plain Python object holding the unit's
// stats (no engine views, no call-backs).

#include <benchmark/benchmark.h>

#include <Python.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "data/database/database.h"
#include "data/serialization/serialization_version.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/equation_text.h"
#include "engine/rules/equations.h"
#include "scripting/interpreter.h"
#include "scripting/python_equations.h"
#include "support/source_dir.h"

namespace {

using qv::equations::Paths;

struct Fixture {
  Fixture() {
    qv::program_interpreter();
    qv::db().load(std::filesystem::path(bench_source_dir()) / "demo.qvproj", qv::CURRENT_SERIALIZATION_VERSION);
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

// Every equation of the demo as a plain function `NID(equations, unit)`
// in one dict, from the same rewritten texts the interpreter path runs.
class PlainPython {
 public:
  PlainPython() {
    Fixture& f = fixture();
    qv::equation_text::RewriteTable table;
    for (const auto& stat : qv::db().stats) table.add_stat(stat.nid);
    for (const auto& equation : qv::db().equations)
      if (!equation.expression.empty()) table.add_equation(equation.nid);
    std::string code =
        "class Unit:\n"
        "    def __init__(self, stats, tags):\n"
        "        self.stats = stats\n"
        "        self.tags = tags\n"
        "    def stat_bonus(self, nid):\n"
        "        return 0\n"
        "equations = {}\n";
    for (const auto& equation : qv::db().equations) {
      if (equation.expression.empty()) continue;
      code += "def " + equation.nid + "(equations, unit):\n    return (" +
              qv::equation_text::rewrite(equation.expression, table) + "\n)\n";
      code += "equations['" + equation.nid + "'] = " + equation.nid + "\n";
    }
    code += "unit = Unit({";
    for (const auto& [nid, value] : f.unit->stats) code += "'" + nid + "': " + std::to_string(value) + ", ";
    code += "}, [])\n";
    globals_ = PyDict_New();
    PyDict_SetItemString(globals_, "__builtins__", PyEval_GetBuiltins());
    PyObject* done = PyRun_String(code.c_str(), Py_file_input, globals_, globals_);
    if (!done) {
      PyErr_Print();
      throw std::runtime_error("the plain Python equations did not compile");
    }
    Py_DECREF(done);
    equations_ = PyDict_GetItemString(globals_, "equations");
    unit_ = PyDict_GetItemString(globals_, "unit");
  }
  PyObject* function(const char* nid) const { return PyDict_GetItemString(equations_, nid); }
  PyObject* equations() const { return equations_; }
  PyObject* unit() const { return unit_; }

 private:
  PyObject* globals_ = nullptr;  // kept for the program's life
  PyObject* equations_ = nullptr;
  PyObject* unit_ = nullptr;
};

void plain_python(benchmark::State& state, const char* nid) {
  static const PlainPython plain;
  PyObject* function = plain.function(nid);
  for (auto _ : state) {
    PyObject* result = PyObject_CallFunctionObjArgs(function, plain.equations(), plain.unit(), nullptr);
    if (!result) {
      PyErr_Print();
      state.SkipWithError("the plain Python call failed");
      break;
    }
    benchmark::DoNotOptimize(PyLong_AsLong(result));
    Py_DECREF(result);
  }
}

void BM_Reference_PlainPython_Hitpoints(benchmark::State& state) { plain_python(state, "HITPOINTS"); }
void BM_Reference_PlainPython_Avoid(benchmark::State& state) { plain_python(state, "AVOID"); }
void BM_Reference_PlainPython_Rating(benchmark::State& state) { plain_python(state, "RATING"); }

BENCHMARK(BM_Native_Hitpoints);
BENCHMARK(BM_Reference_Hitpoints);
BENCHMARK(BM_Native_Avoid);
BENCHMARK(BM_Reference_Avoid);
BENCHMARK(BM_Native_Rating);
BENCHMARK(BM_Reference_Rating);
BENCHMARK(BM_Reference_PlainPython_Hitpoints);
BENCHMARK(BM_Reference_PlainPython_Avoid);
BENCHMARK(BM_Reference_PlainPython_Rating);

}  // namespace

BENCHMARK_MAIN();
