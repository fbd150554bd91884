// Rows packed into colour bytes: R, G, B in that order (and an opaque alpha where asked), the
// unused top byte of each pixel and the padding between source rows never copied, and nothing
// written past the packed picture.
#include "platform/pixels/packed_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using nl::pixels::ByteLayout;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kUntouched = 0xAB;

TEST(PackedBytesTest, RowsArePackedWithoutTheirPaddingOrTopByte) {
  // Two rows of two pixels, a padding pixel after each; every top byte is set.
  const std::uint32_t source[] = {0xFF010203, 0x80040506, 0xDEADBEEF,
                                  0x7F0708F9, 0x01FAFBFC, 0xDEADBEEF};
  struct Case {
    ByteLayout layout;
    Bytes expected;
  };
  const Case cases[] = {
      {ByteLayout::Rgb, {1, 2, 3, 4, 5, 6, 7, 8, 0xF9, 0xFA, 0xFB, 0xFC}},
      {ByteLayout::Rgba, {1, 2, 3, 0xFF, 4, 5, 6, 0xFF, 7, 8, 0xF9, 0xFF, 0xFA, 0xFB, 0xFC, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(nl::pixels::BytesPerPixel(c.layout));
    Bytes out(c.expected.size() + 4, kUntouched);
    nl::pixels::PackPicture(source, 2, 2, 3 * 4, c.layout, out.data());
    Bytes expected = c.expected;
    expected.resize(out.size(), kUntouched);
    EXPECT_EQ(out, expected);

    Bytes oneRow(out.size(), kUntouched);
    nl::pixels::PackRow(source + 3, 2, c.layout, oneRow.data());
    const auto rowBytes = static_cast<std::ptrdiff_t>(c.expected.size() / 2);
    EXPECT_EQ(Bytes(oneRow.begin(), oneRow.begin() + rowBytes),
              Bytes(c.expected.begin() + rowBytes, c.expected.end()));
    EXPECT_EQ(oneRow[rowBytes], kUntouched);

    Bytes none(4, kUntouched);
    nl::pixels::PackPicture(source, 2, 0, 3 * 4, c.layout, none.data());
    nl::pixels::PackPicture(source, 0, 2, 3 * 4, c.layout, none.data());
    EXPECT_EQ(none, Bytes(4, kUntouched)) << "an empty picture writes nothing";
  }
}

}  // namespace
