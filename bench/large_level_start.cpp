// The start of the demo's Prologue on a map scaled up to N x N tiles (its
// own tiles repeated): the time of build_new and start_level, and the
// process's peak resident memory above what it held before the start. One
// size a run, so each peak is its own:
//
//   bench_large_level_start 300
//   bench_large_level_start 120
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/objects/tilemap_object.h"
#include "support/demo_project.h"
#include "support/large_prologue.h"
#include "support/process_memory.h"
#include "utilities/logging.h"

int main(int argc, char** argv) {
  const int size = argc > 1 ? std::atoi(argv[1]) : 300;
  qv::LogSink previous = qv::set_log_sink([](const qv::LogRecord&) {});
  qv::bench::load_demo_project();

  qv::bench::use_large_prologue_map(size);

  const double idle = qv::bench::resident_mib();
  const auto start = std::chrono::steady_clock::now();
  qv::GameState& g = qv::game();
  g.build_new();
  g.start_level("0");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  qv::set_log_sink(std::move(previous));
  std::printf("%d x %d map: level start %.3f s; peak resident %.0f MiB, %.0f MiB above the %.0f MiB before the start\n",
              size, size, seconds, qv::bench::peak_mib(), qv::bench::peak_mib() - idle, idle);
  return g.tilemap() && g.tilemap()->width == size ? 0 : 1;
}
