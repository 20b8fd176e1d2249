#pragma once

#include <cstdint>
#include <random>

namespace countwell::kit {

// The demo data's dice. The engine's output is fixed by the standard for a given seed,
// and the mapping onto ranges is our own, so the same seed gives the same data on
// every machine and compiler.
class Random {
public:
    explicit Random(uint32_t seed) : m_engine(seed) {}

    int below(int n) { return n <= 1 ? 0 : int(m_engine() % uint32_t(n)); } // 0 .. n-1
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }         // lo .. hi
    double unit() { return double(m_engine()) / 4294967296.0; }             // [0, 1)
    bool chance(double p) { return unit() < p; }

private:
    std::mt19937 m_engine;
};

} // namespace countwell::kit
