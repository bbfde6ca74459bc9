/*
 * Turns 64-bit seeds into deterministic number streams. Random keeps either a Mersenne Twister or
 * a SplitMix64 counter; next() is its only source, and between, unit, chance and logBetween derive
 * from it, each using at most one draw.
 */
#include "random.h"

#include <cmath>

namespace Tomo::Simulator {

namespace {

std::uint64_t splitMix(std::uint64_t value)
{
    value += 0x9e3779b97f4a7c15ULL;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

} // namespace

std::uint64_t mixSeed(std::uint64_t a, std::uint64_t b)
{
    return splitMix(splitMix(a) ^ (b + 0x632be59bd9b4e019ULL));
}

std::uint64_t mixSeed(std::uint64_t a, std::uint64_t b, std::uint64_t c)
{
    return mixSeed(mixSeed(a, b), c);
}

Random::Random(std::uint64_t seed, Engine engine)
    : m_kind(engine)
    , m_state(seed)
{
    if (engine == Engine::MersenneTwister) {
        // The Mersenne Twister takes 32 bits, so both halves of the seed are folded in.
        m_engine.emplace(static_cast<std::uint32_t>(seed ^ (seed >> 32)));
    }
}

std::uint32_t Random::next()
{
    if (m_kind == Engine::MersenneTwister) {
        return static_cast<std::uint32_t>((*m_engine)());
    }
    m_state += 0x9e3779b97f4a7c15ULL;
    return static_cast<std::uint32_t>(splitMix(m_state) >> 32);
}

int Random::between(int low, int high)
{
    if (high <= low) {
        return low;
    }
    const auto span = std::uint64_t(std::int64_t(high) - low + 1);
    // Multiply and shift map the 32-bit draw onto the span: between(0, 5) with a draw of
    // 0x80000000 gives (2^31 * 6) >> 32 = 3.
    return int(low + std::int64_t((std::uint64_t(next()) * span) >> 32));
}

double Random::unit()
{
    return next() / 4294967296.0;
}

bool Random::chance(double probability)
{
    return unit() < probability;
}

double Random::logBetween(double low, double high)
{
    return std::exp(std::log(low) + unit() * (std::log(high) - std::log(low)));
}

} // namespace Tomo::Simulator
