// EXIF orientation: the JPEG's markers walked up to the image data, the first APP1 "Exif" block
// read as TIFF (either byte order), and its first directory searched for the Orientation tag.
#include "programs/greeting/exif_orientation.h"

#include <string_view>
#include <utility>

namespace nl::greeting {

namespace {

constexpr std::uint8_t kStartOfScan = 0xDA, kEndOfImage = 0xD9, kApp1 = 0xE1;
constexpr std::uint16_t kOrientationTag = 0x0112, kShortType = 3;

// Reads numbers inside one block in the block's byte order; out-of-range reads give nothing.
class TiffReader {
 public:
  explicit TiffReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool ReadByteOrder() {
    if (bytes_.size() < 8) return false;
    if (bytes_[0] == 'I' && bytes_[1] == 'I')
      bigEndian_ = false;
    else if (bytes_[0] == 'M' && bytes_[1] == 'M')
      bigEndian_ = true;
    else
      return false;
    return U16(2) == 42;
  }
  bool Holds(std::size_t offset, std::size_t length) const {
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }
  std::uint32_t U16(std::size_t at) const {
    if (!Holds(at, 2)) return 0;
    return bigEndian_ ? bytes_[at] << 8 | bytes_[at + 1] : bytes_[at + 1] << 8 | bytes_[at];
  }
  std::uint32_t U32(std::size_t at) const {
    if (!Holds(at, 4)) return 0;
    return bigEndian_ ? U16(at) << 16 | U16(at + 2) : U16(at + 2) << 16 | U16(at);
  }

 private:
  std::span<const std::uint8_t> bytes_;
  bool bigEndian_ = false;
};

int OrientationInTiff(std::span<const std::uint8_t> tiff) {
  TiffReader reader(tiff);
  if (!reader.ReadByteOrder()) return 1;
  const std::uint32_t directory = reader.U32(4);
  if (!reader.Holds(directory, 2)) return 1;
  const std::uint32_t entries = reader.U16(directory);
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::size_t entry = directory + 2 + 12 * static_cast<std::size_t>(i);
    if (!reader.Holds(entry, 12)) return 1;
    if (reader.U16(entry) != kOrientationTag) continue;
    if (reader.U16(entry + 2) != kShortType || reader.U32(entry + 4) != 1) return 1;
    const std::uint32_t value = reader.U16(entry + 8);
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
  }
  return 1;
}

}  // namespace

int ExifOrientation(std::span<const std::uint8_t> jpeg) {
  constexpr std::string_view kExifHeader("Exif\0\0", 6);
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return 1;
  std::size_t at = 2;
  while (at + 4 <= jpeg.size()) {
    if (jpeg[at] != 0xFF) return 1;
    const std::uint8_t marker = jpeg[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == kStartOfScan || marker == kEndOfImage) return 1;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length follows
      at += 2;
      continue;
    }
    const std::size_t length = jpeg[at + 2] << 8 | jpeg[at + 3];
    if (length < 2 || length > jpeg.size() - at - 2) return 1;
    const auto block = jpeg.subspan(at + 4, length - 2);
    if (marker == kApp1 && block.size() >= kExifHeader.size() &&
        std::equal(kExifHeader.begin(), kExifHeader.end(), block.begin())) {
      return OrientationInTiff(block.subspan(kExifHeader.size()));
    }
    at += 2 + length;
  }
  return 1;
}

namespace {

// Where pixel (x, y) of the upright picture is in the stored one (`width` x `height`).
std::pair<int, int> StoredPlace(int orientation, int x, int y, int width, int height) {
  switch (orientation) {
    case 2:
      return {width - 1 - x, y};  // mirrored left to right
    case 3:
      return {width - 1 - x, height - 1 - y};  // upside down
    case 4:
      return {x, height - 1 - y};  // mirrored top to bottom
    case 5:
      return {y, x};  // transposed
    case 6:
      return {y, height - 1 - x};  // to be turned a quarter clockwise
    case 7:
      return {width - 1 - y, height - 1 - x};  // transverse
    case 8:
      return {width - 1 - y, x};  // to be turned a quarter anticlockwise
    default:
      return {x, y};
  }
}

}  // namespace

Photo Upright(Photo stored, int orientation) {
  if (orientation < 2 || orientation > 8) return stored;
  const bool turned = orientation >= 5;
  Photo upright;
  upright.width = turned ? stored.height : stored.width;
  upright.height = turned ? stored.width : stored.height;
  upright.pixels.resize(stored.pixels.size());
  for (int y = 0; y < upright.height; ++y) {
    for (int x = 0; x < upright.width; ++x) {
      const auto [storedX, storedY] = StoredPlace(orientation, x, y, stored.width, stored.height);
      upright.pixels[static_cast<std::size_t>(y) * upright.width + x] =
          stored.pixels[static_cast<std::size_t>(storedY) * stored.width + storedX];
    }
  }
  return upright;
}

}  // namespace nl::greeting
