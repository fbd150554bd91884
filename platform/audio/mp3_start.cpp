// The start check of MPEG audio streams: the ID3v2 tag, frame headers, and two frames in a row.
#include "platform/audio/mp3_start.h"

#include <algorithm>
#include <cstring>

namespace nl::audio {
namespace {

constexpr std::size_t kHeaderBytes = 4;
constexpr std::size_t kId3v2HeaderBytes = 10;
constexpr std::size_t kId3v1Bytes = 128;

enum Version { kMpeg25 = 0, kMpeg2 = 2, kMpeg1 = 3 };
enum Layer { kLayer3 = 1, kLayer2 = 2, kLayer1 = 3 };

// Kilobits per second by bitrate index (0: free format, 15: invalid).
constexpr int kBitrates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG 1, Layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG 1, Layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG 1, Layer III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG 2, Layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG 2, II and III
};
constexpr int kSampleRates[3] = {44100, 48000, 32000};  // MPEG 1; halved for 2, quartered for 2.5

// The fields of a frame header that the check reads.
struct FrameHeader {
  int version = 0;
  int layer = 0;
  int bitrateIndex = 0;
  int rateIndex = 0;
  int padding = 0;

  bool SameStreamAs(const FrameHeader& other) const {
    return version == other.version && layer == other.layer && rateIndex == other.rateIndex &&
           (bitrateIndex == 0) == (other.bitrateIndex == 0);
  }
  int SampleRate() const {
    int shift = version == kMpeg1 ? 0 : version == kMpeg2 ? 1 : 2;
    return kSampleRates[rateIndex] >> shift;
  }
  // Bytes a frame takes per bit per second of bitrate, as a numerator over the sample rate.
  int SizeFactor() const {
    if (layer == kLayer1) return 12 * 4;
    return layer == kLayer3 && version != kMpeg1 ? 72 : 144;
  }
  std::size_t SlotBytes() const { return layer == kLayer1 ? 4 : 1; }
  // The frame's size in bytes, header included; 0 for free format.
  std::size_t FrameBytes() const {
    if (bitrateIndex == 0) return 0;
    int table = version == kMpeg1 ? 3 - layer : layer == kLayer1 ? 3 : 4;
    long bitsPerSecond = kBitrates[table][bitrateIndex] * 1000L;
    long slots = bitsPerSecond * SizeFactor() / SlotBytes() / SampleRate();
    return static_cast<std::size_t>(slots + padding) * SlotBytes();
  }
};

std::optional<FrameHeader> ReadHeader(const std::uint8_t* at) {
  if (at[0] != 0xFF || (at[1] & 0xE0) != 0xE0) return std::nullopt;
  FrameHeader header;
  header.version = (at[1] >> 3) & 3;
  header.layer = (at[1] >> 1) & 3;
  header.bitrateIndex = at[2] >> 4;
  header.rateIndex = (at[2] >> 2) & 3;
  header.padding = (at[2] >> 1) & 1;
  const int emphasis = at[3] & 3;
  if (header.version == 1 || header.layer == 0 || header.bitrateIndex == 15 ||
      header.rateIndex == 3 || emphasis == 2) {
    return std::nullopt;
  }
  return header;
}

// What may follow a frame that ends at `end`: another frame of the same stream, or the end of a
// file (after an ID3v1 tag, perhaps).
class Following {
 public:
  Following(const std::uint8_t* window, std::size_t size, bool atEndOfFile)
      : window_(window), size_(size), atEndOfFile_(atEndOfFile) {}

  std::optional<FrameHeader> HeaderAt(std::size_t at, const FrameHeader& first) const {
    if (at + kHeaderBytes > size_) return std::nullopt;
    auto header = ReadHeader(window_ + at);
    if (!header || !header->SameStreamAs(first)) return std::nullopt;
    return header;
  }
  bool EndOfFileAt(std::size_t at) const {
    if (!atEndOfFile_) return false;
    if (at == size_) return true;
    return at + kId3v1Bytes == size_ && std::memcmp(window_ + at, "TAG", 3) == 0;
  }
  bool NextAt(std::size_t at, const FrameHeader& first) const {
    return EndOfFileAt(at) || HeaderAt(at, first).has_value();
  }
  // The first place in [from, end) where a whole header could start, or `end` when there is none.
  // Headers begin with a 0xFF byte, which memchr finds far sooner than a test of every byte.
  std::size_t NextSyncByte(std::size_t from, std::size_t end) const {
    const std::size_t last = std::min(end, size_ < kHeaderBytes ? 0 : size_ - kHeaderBytes + 1);
    if (from >= last) return end;
    const void* found = std::memchr(window_ + from, 0xFF, last - from);
    return found ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - window_)
                 : end;
  }

 private:
  const std::uint8_t* window_;
  std::size_t size_;
  bool atEndOfFile_;
};

// A free-format frame at `at`: the next matching header sets its size, and the frame after it
// must have the same size, give or take the padding slot. A header that does not hold up is
// part of the frame's data.
bool FreeFormatFollows(const Following& following, std::size_t at, const FrameHeader& first) {
  const std::size_t end = at + kMp3MaxFrameBytes + 1;
  for (std::size_t next = following.NextSyncByte(at + kHeaderBytes + 1, end); next < end;
       next = following.NextSyncByte(next + 1, end)) {
    auto second = following.HeaderAt(next, first);
    if (!second) continue;
    std::size_t unpadded = next - at - first.padding * first.SlotBytes();
    std::size_t secondBytes = unpadded + second->padding * first.SlotBytes();
    if (following.NextAt(next + secondBytes, first)) return true;
  }
  return false;
}

bool StreamStartsAt(const Following& following, const std::uint8_t* window, std::size_t at) {
  auto first = ReadHeader(window + at);
  if (!first) return false;
  if (first->bitrateIndex == 0) return FreeFormatFollows(following, at, *first);
  return following.NextAt(at + first->FrameBytes(), *first);
}

}  // namespace

std::size_t Id3v2TagBytes(const std::uint8_t* head, std::size_t size) {
  if (size < kId3v2HeaderBytes || std::memcmp(head, "ID3", 3) != 0) return 0;
  if (head[3] == 0xFF || head[4] == 0xFF) return 0;
  std::size_t body = 0;
  for (int i = 6; i < 10; ++i) {
    if (head[i] & 0x80) return 0;  // each size byte holds 7 bits
    body = (body << 7) | head[i];
  }
  const bool hasFooter = (head[5] & 0x10) != 0;
  return kId3v2HeaderBytes + body + (hasFooter ? kId3v2HeaderBytes : 0);
}

std::optional<std::size_t> FindFirstFrame(const std::uint8_t* window, std::size_t size,
                                          bool atEndOfFile) {
  const Following following(window, size, atEndOfFile);
  const std::size_t end = kMp3JunkLimit + 1;
  for (std::size_t at = following.NextSyncByte(0, end); at < end;
       at = following.NextSyncByte(at + 1, end)) {
    if (StreamStartsAt(following, window, at)) return at;
  }
  return std::nullopt;
}

}  // namespace nl::audio
