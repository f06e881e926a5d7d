// Loading a save of the demo's Prologue that holds N game variables (3
// million by default, about 67 MB): the time and the peak resident memory
// above the idle program of listing the slot (SaveSlot, which reads and
// checks the state file) and loading it (load_game), against one parse of
// the same file by the JSON library. One measurement a run, so each peak is
// its own; run in an empty scratch folder:
//
//   bench_large_save_load write [N]   makes saves/quorvane_demo-0.p and .pmeta
//   bench_large_save_load parse       one parse of the state file's bytes
//   bench_large_save_load load        the slot read and load_game
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "engine/game/save_slots.h"
#include "engine/game/save_writer.h"
#include "support/demo_project.h"
#include "support/process_memory.h"
#include "utilities/logging.h"

namespace {

double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void report(const char* what, double seconds, double idle) {
  std::printf("%s: %.3f s; peak resident %.0f MiB above the idle %.0f MiB\n", what, seconds,
              qv::bench::peak_mib() - idle, idle);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "load";
  const std::filesystem::path state_file = "saves/quorvane_demo-0.p";
  if (mode == "parse") {
    const double idle = qv::bench::resident_mib();
    const auto start = std::chrono::steady_clock::now();
    std::ifstream in(state_file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const nlohmann::ordered_json document = nlohmann::ordered_json::parse(bytes.str());
    report("one parse by the JSON library", since(start), idle);
    return document.is_object() ? 0 : 1;
  }

  qv::LogSink previous = qv::set_log_sink([](const qv::LogRecord&) {});
  qv::bench::load_demo_project();
  qv::GameState& g = qv::game();
  g.build_new();
  g.start_level("0");

  if (mode == "write") {
    const int count = argc > 2 ? std::atoi(argv[2]) : 3'000'000;
    for (int i = 0; i < count; ++i) g.game_vars.set(fmt::format("v{:07d}", i), qv::Value(i));
    std::filesystem::create_directories("saves");
    qv::suspend_game(g, "battle", 0);
    qv::wait_for_saves();
    std::printf("%d game variables: %s of %ju bytes\n", count, state_file.c_str(),
                static_cast<std::uintmax_t>(std::filesystem::file_size(state_file)));
    return 0;
  }

  g.build_new();
  const double idle = qv::bench::resident_mib();
  const auto start = std::chrono::steady_clock::now();
  qv::SaveSlot slot(std::filesystem::path("saves/quorvane_demo-0.pmeta"), 0);
  const double listed = since(start);
  const double listed_peak = qv::bench::peak_mib() - idle;
  const double listed_resident = qv::bench::resident_mib() - idle;
  const bool loaded = slot.loadable() && qv::load_game(g, slot);
  const double seconds = since(start);
  qv::set_log_sink(std::move(previous));
  std::printf("slot listed in %.3f s; peak resident %.0f MiB above the idle, %.0f MiB held\n", listed, listed_peak,
              listed_resident);
  report(loaded ? "slot listed and loaded" : "the load FAILED", seconds, idle);
  return loaded && g.game_vars.size() > 1 ? 0 : 1;
}
