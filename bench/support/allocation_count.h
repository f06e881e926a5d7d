#pragma once
// Counts the heap allocations of a benchmark program: replaces the global
// operator new, so include it in exactly one source of each program that
// reads `allocations()`.

#include <atomic>
#include <cstdlib>
#include <new>

namespace qv::bench {

inline std::atomic<long long> g_allocations{0};

inline long long allocations() { return g_allocations.load(std::memory_order_relaxed); }

}  // namespace qv::bench

void* operator new(std::size_t size) {
  qv::bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
