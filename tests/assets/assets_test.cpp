// The game embeds these pictures and trusts their formats: the story screens
// are shown as they are, the fight sprites are drawn with black as the
// see-through colour, and Tamo's full figure relies on the GIF's transparent
// white. These checks read the files directly.

#include "beside_this_program.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// A file that cannot be opened gives an empty vector, not an error, so the caller has to check for
// that. Binary mode keeps the bytes exactly as stored on platforms that translate line endings.
Bytes readAsset(const std::string& relative)
{
    std::ifstream in(skylantern::testing::besideThisProgram(SKYLANTERN_ASSETS_DIR) / relative,
                     std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Little-endian read that gives 0 when the two bytes do not both lie inside the file, so the
// parsers can read header fields without a bounds check each time. Bytes 00 01 give 256.
unsigned le16(const Bytes& b, size_t at)
{
    return at + 2 <= b.size() ? unsigned(b[at] | b[at + 1] << 8) : 0;
}

std::uint32_t le32(const Bytes& b, size_t at)
{
    // Each byte is widened to 32 unsigned bits before shifting; a plain byte would be promoted to
    // int, and a high byte of 0x80 or more shifted by 24 would not fit in it.
    return at + 4 <= b.size()
               ? std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8
                     | std::uint32_t(b[at + 2]) << 16 | std::uint32_t(b[at + 3]) << 24
               : 0;
}

// JPEG stores its lengths and sizes high byte first, unlike GIF and BMP. Bytes 01 00 give 256, and
// a read past the end gives 0.
unsigned be16(const Bytes& b, size_t at)
{
    return at + 2 <= b.size() ? unsigned(b[at] << 8 | b[at + 1]) : 0;
}

using Rgb = std::array<int, 3>;

// What the checks need to know about one picture.
struct Picture {
    // Stays empty when the signature is not recognised.
    std::string format;  // "JPEG", "GIF87a", "GIF89a", "BMP"
    int width = 0, height = 0;
    int bitsPerPixel = 0;      // BMP: biBitCount
    // Starts at -1 because 0 is the value the BMP check accepts, so a picture that was never
    // parsed as BMP cannot pass as uncompressed.
    int compression = -1;      // BMP: biCompression
    int colourComponents = 0;  // JPEG
    std::vector<Rgb> palette;  // GIF global table or BMP palette
    int extensions = 0;        // GIF extension blocks
    // An index into palette, not a colour. It is read from the file as is, so it can point past
    // the end of the table.
    std::optional<int> transparentIndex;
    bool complete = false;  // all structures read without running out
    // BMP pixel data
    size_t pixelOffset = 0;
    // Stored bytes per row, including the padding at its end.
    size_t rowBytes = 0;
    bool bottomUp = true;
};

// Walks the marker segments from just after the two-byte start marker to the first frame header,
// which holds the size and component count. Without a frame header, complete stays false.
Picture readJpeg(const Bytes& b)
{
    Picture p;
    p.format = "JPEG";
    size_t at = 2;
    while (at + 4 <= b.size() && b[at] == 0xFF) {
        const unsigned marker = b[at + 1];
        const unsigned length = be16(b, at + 2);
        // Frame headers lie in C0 to CF, except C4 (Huffman tables), C8 (reserved) and CC
        // (arithmetic coding conditioning), which share the range but carry no picture size.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && at + 10 <= b.size()) {
            p.height = int(be16(b, at + 5));
            p.width = int(be16(b, at + 7));
            p.colourComponents = b[at + 9];
            // The compressed data is not decoded. The end marker FF D9 must be the last two bytes,
            // so both a cut-off file and one with bytes appended count as incomplete.
            p.complete = b.size() >= 2 && b[b.size() - 2] == 0xFF && b[b.size() - 1] == 0xD9;
            break;
        }
        // The length counts its own two bytes but not the two of the marker. A segment at offset 2
        // with length 16 therefore puts the next marker at 20.
        at += 2 + length;
    }
    return p;
}

// Needs at least 13 bytes, which readPicture checks first; the signature is copied here without a
// check of its own.
Picture readGif(const Bytes& b)
{
    Picture p;
    p.format = std::string(b.begin(), b.begin() + 6);
    p.width = int(le16(b, 6));
    p.height = int(le16(b, 8));
    const unsigned packed = b.size() > 10 ? b[10] : 0;
    size_t at = 13;
    // The top bit says a global colour table follows, and the low three bits give its size as a
    // power of two: 7 means 1 << 8, or 256 entries of three bytes.
    if (packed & 0x80) {
        const size_t entries = size_t(1) << ((packed & 7) + 1);
        for (size_t i = 0; i < entries && at + 3 <= b.size(); ++i, at += 3)
            p.palette.push_back({b[at], b[at + 1], b[at + 2]});
    }
    // Sub-blocks are a length byte followed by that many bytes, and a zero length ends the chain.
    // The last increment steps over that zero, leaving at on the next block.
    auto skipSubBlocks = [&]() {
        while (at < b.size() && b[at] != 0)
            at += 1 + b[at];
        ++at;
    };
    bool sawImage = false;
    while (at < b.size()) {
        const unsigned kind = b[at];
        if (kind == 0x3B) {  // trailer
            // A trailer reached before any image does not make a complete picture.
            p.complete = sawImage;
            break;
        }
        if (kind == 0x21 && at + 2 < b.size()) {  // extension
            ++p.extensions;
            const unsigned label = b[at + 1];
            // F9 is the graphic control extension. Bit 0 of its flags, at offset 3, says whether
            // the index at offset 6 is in use; without that bit the index means nothing and is
            // ignored.
            if (label == 0xF9 && at + 6 < b.size() && (b[at + 3] & 1))
                p.transparentIndex = b[at + 6];
            at += 2;
            skipSubBlocks();
        } else if (kind == 0x2C && at + 10 < b.size()) {  // image
            const bool wholeScreen = le16(b, at + 1) == 0 && le16(b, at + 3) == 0
                                     && int(le16(b, at + 5)) == p.width
                                     && int(le16(b, at + 7)) == p.height;
            const bool localTable = b[at + 9] & 0x80;
            // Returning here leaves complete false, so a partial frame or one with its own colour
            // table fails the test even if the file is intact.
            if (!wholeScreen || localTable)
                return p;  // not the single full-size frame the game expects
            sawImage = true;
            at += 10 + 1;  // descriptor and LZW code size
            skipSubBlocks();
        } else {
            break;
        }
    }
    return p;
}

// Needs the 54 bytes of file header and basic info header that readPicture checks for.
Picture readBmp(const Bytes& b)
{
    Picture p;
    p.format = "BMP";
    const std::uint32_t fileSize = le32(b, 2), pixelOffset = le32(b, 10), headerSize = le32(b, 14);
    p.width = int(std::int32_t(le32(b, 18)));
    const auto height = std::int32_t(le32(b, 22));
    // A positive height means the bottom row is stored first, a negative one the top row. The sign
    // is kept here and the size made positive below.
    p.bottomUp = height > 0;
    p.height = height < 0 ? -height : height;
    p.bitsPerPixel = int(le16(b, 28));
    p.compression = int(le32(b, 30));
    const std::uint32_t used = le32(b, 46);
    const size_t tableAt = 14 + headerSize;
    // The palette fills the gap between the headers and the pixels, four bytes per entry. With a
    // 40-byte header and pixels at 1078, that is (1078 - 54) / 4 = 256.
    const size_t entries = pixelOffset > tableAt ? (pixelOffset - tableAt) / 4 : 0;
    // The palette must hold as many entries as the header promises.
    const size_t promised = used ? used : (p.bitsPerPixel <= 8 ? size_t(1) << p.bitsPerPixel : 0);
    // Entries are stored blue, green, red and a spare byte, so the order is turned round to match
    // Rgb.
    for (size_t i = 0; i < entries && i < promised && tableAt + 4 * i + 3 <= b.size(); ++i)
        p.palette.push_back({b[tableAt + 4 * i + 2], b[tableAt + 4 * i + 1], b[tableAt + 4 * i]});
    p.pixelOffset = pixelOffset;
    // Rows are padded to a multiple of four bytes. At 8 bits, a width of 55 gives (440 + 31) / 32
    // * 4 = 56.
    p.rowBytes = (size_t(p.width) * size_t(p.bitsPerPixel) + 31) / 32 * 4;
    // The recorded file size must match exactly, there must be one plane, and the palette must
    // fill the whole gap before the pixels. The last term is what keeps later pixel reads inside
    // the file.
    p.complete = fileSize == b.size() && headerSize >= 40 && le16(b, 26) == 1 && promised == entries
                 && pixelOffset + p.rowBytes * size_t(p.height) <= b.size();
    return p;
}

// Chooses the parser by signature, not by file extension. The minimum sizes are what readGif and
// readBmp rely on, and an unknown or too short file gives a default Picture with complete false.
Picture readPicture(const Bytes& b)
{
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        return readJpeg(b);
    if (b.size() >= 13 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F')
        return readGif(b);
    if (b.size() >= 54 && b[0] == 'B' && b[1] == 'M')
        return readBmp(b);
    return {};
}

// Colour of an 8-bit BMP pixel, (x, y) from the top left.
Rgb bmpPixel(const Bytes& b, const Picture& p, int x, int y)
{
    // In a bottom-up picture 73 rows high, the top row, y = 0, is stored row 72.
    const size_t row = size_t(p.bottomUp ? p.height - 1 - y : y);
    const unsigned index = b.at(p.pixelOffset + row * p.rowBytes + size_t(x));
    // An index outside the palette gives a colour no real entry can equal, so it counts as not
    // black.
    return index < p.palette.size() ? p.palette[index] : Rgb{-1, -1, -1};
}

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

enum class Kind { Jpeg, Gif87, Gif89, Bmp };
// BlackSprite belongs on Bmp rows only, since its check reads pixels through bmpPixel;
// SeeThroughWhite is looked at only for GIFs.
enum class Extra {
    None,
    SeeThroughWhite,  // GIF: white marked transparent
    BlackSprite       // BMP: drawn on pure black
};

struct Asset {
    const char* path;
    Kind kind;
    int width, height;
    Extra extra;
};

// Each row becomes one test, with the exact size its picture must have.
const Asset kAssets[] = {
    {"story/title.jpg", Kind::Jpeg, 249, 364, Extra::None},
    {"story/lineup.jpg", Kind::Jpeg, 364, 243, Extra::None},
    {"story/hero_figure.gif", Kind::Gif89, 107, 275, Extra::SeeThroughWhite},
    {"story/speaker.bmp", Kind::Bmp, 256, 224, Extra::None},
    {"story/villain_portrait.gif", Kind::Gif89, 188, 269, Extra::None},
    {"story/closing.gif", Kind::Gif87, 208, 188, Extra::None},
    {"fight/hero_idle.bmp", Kind::Bmp, 256, 224, Extra::BlackSprite},
    {"fight/hero_standing.bmp", Kind::Bmp, 55, 73, Extra::BlackSprite},
    {"fight/hero_jump.bmp", Kind::Bmp, 47, 85, Extra::BlackSprite},
    {"fight/hero_duck.bmp", Kind::Bmp, 78, 69, Extra::BlackSprite},
    {"fight/hero_punch.bmp", Kind::Bmp, 78, 74, Extra::BlackSprite},
    {"fight/hero_block.bmp", Kind::Bmp, 60, 79, Extra::BlackSprite},
    {"fight/hero_kick.bmp", Kind::Bmp, 77, 89, Extra::BlackSprite},
    {"fight/hero_hurt.bmp", Kind::Bmp, 66, 73, Extra::BlackSprite},
    {"fight/opponent_idle.bmp", Kind::Bmp, 66, 68, Extra::BlackSprite},
    {"fight/opponent_step.bmp", Kind::Bmp, 57, 69, Extra::BlackSprite},
    {"fight/opponent_kick.bmp", Kind::Bmp, 86, 68, Extra::BlackSprite},
    {"fight/opponent_punch.bmp", Kind::Bmp, 93, 64, Extra::BlackSprite},
    {"fight/opponent_hurt.bmp", Kind::Bmp, 62, 65, Extra::BlackSprite},
    {"fight/opponent_pip.bmp", Kind::Bmp, 9, 15, Extra::BlackSprite},
    {"fight/hero_pip.bmp", Kind::Bmp, 9, 15, Extra::BlackSprite},
    {"fight/fireball.bmp", Kind::Bmp, 37, 23, Extra::BlackSprite},
};

// GoogleTest finds this by its name and argument type, so a failure names the path instead of
// dumping the struct's bytes.
void PrintTo(const Asset& a, std::ostream* os) { *os << a.path; }

class AssetFile : public testing::TestWithParam<Asset> {};

TEST_P(AssetFile, HasTheFormatTheGameReads)
{
    const Asset& a = GetParam();
    const Bytes bytes = readAsset(a.path);
    // Stops this test here, so that a missing file is reported as such and not as a series of
    // wrong sizes.
    ASSERT_FALSE(bytes.empty()) << "missing or empty";
    const Picture p = readPicture(bytes);
    EXPECT_TRUE(p.complete) << "truncated or malformed " << p.format;
    EXPECT_EQ(p.width, a.width);
    EXPECT_EQ(p.height, a.height);

    switch (a.kind) {
        case Kind::Jpeg:
            EXPECT_EQ(p.format, "JPEG");
            EXPECT_EQ(p.colourComponents, 3) << "should be full colour";
            break;
        case Kind::Gif87:
        case Kind::Gif89:
            EXPECT_EQ(p.format, a.kind == Kind::Gif87 ? "GIF87a" : "GIF89a");
            EXPECT_EQ(p.palette.size(), 256u) << "global colour table";
            if (a.kind == Kind::Gif87) {
                EXPECT_EQ(p.extensions, 0) << "an 87a file carries no extension blocks";
            }
            if (a.extra == Extra::SeeThroughWhite) {
                ASSERT_TRUE(p.transparentIndex.has_value()) << "no transparent colour";
                // Must come before the lookup below, as the file may name an index beyond its
                // table.
                ASSERT_LT(size_t(*p.transparentIndex), p.palette.size());
                EXPECT_EQ(p.palette[size_t(*p.transparentIndex)], kWhite);
                // Any other white entry would be a figure pixel that looks like
                // background but stays opaque.
                int whites = 0;
                for (const Rgb& c : p.palette)
                    whites += c == kWhite;
                EXPECT_EQ(whites, 1);
            } else {
                EXPECT_FALSE(p.transparentIndex.has_value()) << "should have no transparent colour";
            }
            break;
        case Kind::Bmp:
            EXPECT_EQ(p.format, "BMP");
            EXPECT_EQ(p.bitsPerPixel, 8);
            EXPECT_EQ(p.compression, 0) << "uncompressed";
            EXPECT_EQ(p.palette.size(), 256u);
            break;
    }

    // The expectations above do not stop the test, so this guard keeps the pixel checks from
    // running on a picture whose data may be cut short.
    if (a.extra == Extra::BlackSprite && p.complete && p.palette.size() == 256u) {
        const int w = p.width, h = p.height;
        for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
            EXPECT_EQ(bmpPixel(bytes, p, x, y), kBlack) << "corner " << x << "," << y;
        bool drawn = false;
        // Ends at the first pixel that is not black, as one is enough to show the sprite is not
        // blank.
        for (int y = 0; y < h && !drawn; ++y)
            for (int x = 0; x < w && !drawn; ++x)
                drawn = bmpPixel(bytes, p, x, y) != kBlack;
        EXPECT_TRUE(drawn) << "nothing drawn on the black background";
    }
}

std::string assetName(const testing::TestParamInfo<Asset>& info)
{
    std::string name;
    // Test names may hold only letters, digits and underscores, so story/title.jpg becomes
    // story_title_jpg. The cast matters because isalnum is undefined for negative char values.
    for (const char* c = info.param.path; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Pictures, AssetFile, testing::ValuesIn(kAssets), assetName);

// The game shows the idle frame by cutting the 64 x 80 corner out of it.
TEST(HeroIdle, OnlyTheTopLeftCornerIsDrawn)
{
    const Bytes bytes = readAsset("fight/hero_idle.bmp");
    const Picture p = readPicture(bytes);
    // bmpPixel needs complete pixel data and one byte per pixel, so both are asserted before the
    // loops.
    ASSERT_TRUE(p.complete);
    ASSERT_EQ(p.bitsPerPixel, 8);
    bool inside = false;
    int outside = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const bool black = bmpPixel(bytes, p, x, y) == kBlack;
            // Columns 0 to 63 and rows 0 to 79 are inside; a drawn pixel at x = 64 already counts
            // as outside.
            if (x < 64 && y < 80)
                inside = inside || !black;
            else
                outside += !black;
        }
    EXPECT_TRUE(inside) << "the hero is missing from the corner";
    EXPECT_EQ(outside, 0) << "pixels drawn outside the 64 x 80 corner";
}

}  // namespace
