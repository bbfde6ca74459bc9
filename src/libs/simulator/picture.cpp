/*
 * Encodes RGB pixels as a minimal PNG and paints seeded pictures to encode. encodePng writes the
 * signature, an IHDR with the size, one IDAT holding every row behind a zero filter byte, and an
 * empty IEND. appendChunk frames each chunk with its big-endian length and a crc32 over type and
 * data. generatedPicture draws its colours, gradient direction, discs, stripes and per-pixel grain
 * from one Random made for the seed, in a fixed order, so a seed and size always give the same
 * pixels.
 */
#include "picture.h"

#include "random.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>

namespace Tomo::Simulator {

namespace {

// Table-driven CRC-32 in the form PNG chunks use: the register starts as all ones and is inverted
// at the end, and each byte indexes the table with the register's low eight bits xored with it.
std::uint32_t crc32(const QByteArray &bytes)
{
    // Built once, on the first call, and shared by later calls; each entry is its index shifted
    // through eight bit steps.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t {};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xedb88320U ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xffffffffU;
    for (const char byte : bytes) {
        crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xff] ^ (crc >> 8);
    }
    return crc ^ 0xffffffffU;
}

void appendUint32(QByteArray &out, std::uint32_t value)
{
    char buffer[4];
    qToBigEndian(value, buffer);
    out.append(buffer, 4);
}

// Frames one chunk: the length counts the data alone, while the CRC covers type and data together,
// which is why they are joined in typed before the CRC is taken.
void appendChunk(QByteArray &out, const char *type, const QByteArray &data)
{
    appendUint32(out, std::uint32_t(data.size()));
    QByteArray typed(type, 4);
    typed += data;
    out += typed;
    appendUint32(out, crc32(typed));
}

struct Colour
{
    double r = 0;
    double g = 0;
    double b = 0;
};

// The three values go into channels by one of the six permutations, so any channel may be the
// bright one.
Colour randomColour(Random &random)
{
    // Bright, saturated colours: one channel high, one low, one anywhere.
    const double values[3] = { 200 + random.unit() * 55, 20 + random.unit() * 60, random.unit() * 255 };
    const int rotation = random.between(0, 5);
    static constexpr int orders[6][3]
        = { { 0, 1, 2 }, { 0, 2, 1 }, { 1, 0, 2 }, { 1, 2, 0 }, { 2, 0, 1 }, { 2, 1, 0 } };
    return { values[orders[rotation][0]], values[orders[rotation][1]], values[orders[rotation][2]] };
}

} // namespace

QByteArray encodePng(int width, int height, const QByteArray &rgb)
{
    // Rejects sizes that do not fit the buffer; e.g. 4 by 2 needs exactly 24 bytes, and any other
    // length yields an empty array.
    if (width <= 0 || height <= 0 || rgb.size() != qsizetype(width) * height * 3) {
        return {};
    }
    QByteArray png("\x89PNG\r\n\x1a\n", 8);

    QByteArray header;
    appendUint32(header, std::uint32_t(width));
    appendUint32(header, std::uint32_t(height));
    header += char(8); // bit depth
    header += char(2); // colour type: RGB
    header += char(0); // deflate
    header += char(0); // adaptive filtering
    header += char(0); // no interlace
    appendChunk(png, "IHDR", header);

    // Every scan line starts with its filter type (0, none).
    QByteArray raw;
    // Each row grows by one filter byte: 4 by 2 gives 2 * (12 + 1) = 26 bytes.
    raw.reserve(qsizetype(height) * (width * 3 + 1));
    for (int y = 0; y < height; ++y) {
        raw += char(0);
        raw.append(rgb.constData() + qsizetype(y) * width * 3, qsizetype(width) * 3);
    }
    // qCompress gives a zlib stream after a four-byte length; the zlib stream is what IDAT holds.
    appendChunk(png, "IDAT", qCompress(raw, 6).mid(4));
    appendChunk(png, "IEND", {});
    return png;
}

QByteArray generatedPicture(std::uint64_t seed, int size)
{
    size = std::clamp(size, 8, 512);
    // All draws come from this one stream in a fixed order; adding or moving a draw changes every
    // later value and so every picture.
    Random random = Random::forRecord(mixSeed(seed, 0x706963));
    const Colour from = randomColour(random);
    const Colour to = randomColour(random);
    const Colour shapeColour = randomColour(random);
    const double angle = random.unit() * 6.283;
    const double dx = std::cos(angle);
    const double dy = std::sin(angle);

    struct Disc
    {
        double x, y, radius;
    };
    Disc discs[3];
    // One to three discs are used; entries beyond discCount stay unset and are never read.
    const int discCount = random.between(1, 3);
    for (int i = 0; i < discCount; ++i) {
        discs[i] = { random.unit() * size, random.unit() * size, size * (0.12 + random.unit() * 0.22) };
    }
    const int stripe = random.between(0, 2);

    QByteArray rgb(qsizetype(size) * size * 3, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(rgb.data());
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // t is the pixel's offset from the centre projected on (dx, dy), divided by size and
            // shifted so the centre is 0.5: with dx = 1, dy = 0 and size 100, x = 0 gives 0 and x
            // = 75 gives 0.75.
            const double t = std::clamp(0.5 + ((x - size / 2.0) * dx + (y - size / 2.0) * dy) / size, 0.0, 1.0);
            Colour c { from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t };
            for (int i = 0; i < discCount; ++i) {
                const double ddx = x - discs[i].x;
                const double ddy = y - discs[i].y;
                if (ddx * ddx + ddy * ddy < discs[i].radius * discs[i].radius) {
                    // Each covering disc moves the colour two thirds of the way to shapeColour, so
                    // overlapping discs tint further.
                    c = { (c.r + shapeColour.r * 2) / 3, (c.g + shapeColour.g * 2) / 3, (c.b + shapeColour.b * 2) / 3 };
                }
            }
            // stripe 0 means no stripes; otherwise every (stripe + 2)th diagonal band of width
            // size / 8 + 1 is darkened to 80%: size 64 and stripe 1 give bands of 9 pixels, every
            // third one dark.
            if (stripe > 0 && ((x + y) / (size / 8 + 1)) % (stripe + 2) == 0) {
                c = { c.r * 0.8, c.g * 0.8, c.b * 0.8 };
            }
            // A fine grain, so that the picture looks like a photo rather than a flat drawing.
            const int grain = int(random.next() % 13) - 6;
            *out++ = static_cast<unsigned char>(std::clamp(int(c.r) + grain, 0, 255));
            *out++ = static_cast<unsigned char>(std::clamp(int(c.g) + grain, 0, 255));
            *out++ = static_cast<unsigned char>(std::clamp(int(c.b) + grain, 0, 255));
        }
    }
    return encodePng(size, size, rgb);
}

} // namespace Tomo::Simulator
