// A fixed number of iterations per repetition when PIKON_BENCH_ITERATIONS is set, so that an instruction
// count taken under valgrind (whose slowdown would change the iteration count) covers the same frames in
// every build being compared.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace bench {

inline void iterations(benchmark::internal::Benchmark* b) {
    const char* v = std::getenv("PIKON_BENCH_ITERATIONS");
    const long n = v ? std::strtol(v, nullptr, 10) : 0;
    if (n > 0) b->Iterations(n);
}

}  // namespace bench
