#pragma once

// The checkout the benchmarks read the demo and the engine images from. It
// comes from a generated source instead of the compile flags: an absolute
// path among the flags differs between clones and keeps the compiler cache
// from reusing every benchmark's object.
const char* bench_source_dir();
