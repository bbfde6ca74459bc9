#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <random>

namespace Tomo::Simulator {

// The fixed seed every generated catalogue starts from: the same seed gives the same shops, items,
// prices and pictures on every run and every machine.
inline constexpr std::uint64_t CatalogueSeed = 0x746f6d6f62726f77ULL;

// Mixes values into a well-spread 64-bit seed (SplitMix64 steps), so that each record can have a
// generator of its own without walking the whole catalogue.
std::uint64_t mixSeed(std::uint64_t a, std::uint64_t b);
std::uint64_t mixSeed(std::uint64_t a, std::uint64_t b, std::uint64_t c);

// A small deterministic generator. The distributions are written out here rather than taken from
// <random>, whose distributions may give different numbers on different standard libraries.
//
// Two engines: the Mersenne Twister for the catalogue's builders, which draw long sequences, and
// a SplitMix64 stream for the generators made per record (a name, a caption), whose set-up must
// be cheap because a keyword search makes one for every item it looks at.
class Random final
{
public:
    enum class Engine { MersenneTwister, SplitMix };

    explicit Random(std::uint64_t seed, Engine engine = Engine::MersenneTwister);
    // A generator for one record's texts.
    static Random forRecord(std::uint64_t seed) { return Random(seed, Engine::SplitMix); }

    std::uint32_t next();
    // Uniform in [low, high] (inclusive); low when high < low.
    int between(int low, int high);
    // Uniform in [0, 1).
    double unit();
    // True with the given probability (0..1).
    bool chance(double probability);
    // Log-uniform in [low, high]: prices and counts spread over orders of magnitude.
    double logBetween(double low, double high);

    template <typename T> const T &pick(const QList<T> &list) { return list.at(between(0, int(list.size()) - 1)); }

private:
    Engine m_kind;
    std::uint64_t m_state = 0;
    std::optional<std::mt19937> m_engine; // only for the Mersenne Twister
};

} // namespace Tomo::Simulator
