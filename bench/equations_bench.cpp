// The cost of one equation call for one unit of the demo, for every
// equation of the demo with a text: on the native path, on the reference
// path (the embedded interpreter), and beside them the reference the
// interpreter path is judged by: a plain CPython function of the same
// rewritten text, called with a plain Python object holding the unit's
// stats, its equations calling each other as plain functions (no engine
// views, no call-backs). The rows are `BM_Native_<NID>`,
// `BM_Reference_<NID>` and `BM_Reference_PlainPython_<NID>`.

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
    // The value read back, as the engine reads it into a Value.
    if (PyFloat_CheckExact(result))
      benchmark::DoNotOptimize(PyFloat_AS_DOUBLE(result));
    else
      benchmark::DoNotOptimize(PyLong_AsLong(result));
    Py_DECREF(result);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The fixture loads the demo, so its equations can name the rows.
  fixture();
  for (const auto& equation : qv::db().equations) {
    if (equation.expression.empty()) continue;
    const std::string nid = equation.nid;
    benchmark::RegisterBenchmark(("BM_Native_" + nid).c_str(),
                                 [nid](benchmark::State& state) { run(state, Paths::Native, nid.c_str()); });
    benchmark::RegisterBenchmark(("BM_Reference_" + nid).c_str(),
                                 [nid](benchmark::State& state) { run(state, Paths::ReferenceOnly, nid.c_str()); });
    benchmark::RegisterBenchmark(("BM_Reference_PlainPython_" + nid).c_str(),
                                 [nid](benchmark::State& state) { plain_python(state, nid.c_str()); });
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
