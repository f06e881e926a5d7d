// The quorvane program: start-up only.
#include <cstdio>
#include <exception>

#include "startup/startup.h"

int main() {
  try {
    return qv::startup::program_start();
  } catch (const std::exception& error) {
    // Errors before the project search (reading the settings, finding the
    // log folder) are not reported by the start-up error handler.
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
