#pragma once
// Memory figures of the running process, for the benchmarks that report
// what one operation costs: the resident size now and the peak so far.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace qv::bench {

// Resident memory now, in MiB (from /proc/self/statm).
inline double resident_mib() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The largest resident size the process has had, in MiB.
inline double peak_mib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace qv::bench
