#pragma once

#include <QByteArray>

#include <cstdint>

namespace Tomo::Simulator {

// Encodes 8-bit RGB pixels (width * height * 3 bytes, rows top to bottom) as a PNG file.
// Empty when the sizes do not match.
QByteArray encodePng(int width, int height, const QByteArray &rgb);

// A colourful picture of size x size pixels that depends only on its seed: a gradient, a few
// shapes and a fine grain, as PNG bytes (always well over a few hundred bytes).
QByteArray generatedPicture(std::uint64_t seed, int size);

} // namespace Tomo::Simulator
