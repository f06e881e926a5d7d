// The quorvane_test_play program: the editor's test play of the first
// project folder of the working directory, straight into its level.
#include <cstdio>
#include <exception>

#include "startup/startup.h"

int main() {
  try {
    return qv::startup::test_play_start();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
