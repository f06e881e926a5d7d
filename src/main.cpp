// The quorvane program: start-up only.
#include <cstdio>

#include "utilities/constants.h"

int main() {
  std::printf("*** Quorvane Engine Version %.*s ***\n", static_cast<int>(qv::VERSION.size()),
              qv::VERSION.data());
  return 0;
}
