// gzip through zlib's deflate with a gzip wrapper, and base64 with padding.
#include "programs/card_pack/embedded_bytes.h"

#include <zlib.h>

#include <cstdint>
#include <stdexcept>

namespace nl::cardpack {

std::string Gzipped(std::string_view bytes) {
  constexpr int kGzipWindow = 15 + 16;  // the largest window, with gzip's header and trailer
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindow, 9, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    throw std::runtime_error("zlib cannot compress");
  }
  // deflateBound gives the worst-case size for the settings just made, so it must follow
  // deflateInit2; with that much room a single deflate call can finish the stream.
  std::string packed(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  const int result = deflate(&stream, Z_FINISH);
  // Cuts the buffer from the bound to the bytes really written.
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  // Checked only after deflateEnd, so that zlib's state is released on failure too.
  if (result != Z_STREAM_END) throw std::runtime_error("zlib cannot compress");
  return packed;
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  // Rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters.
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t left = bytes.size() - i;
    // The cast keeps bytes from 0x80 up from becoming negative and filling the group's upper bits.
    std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
    if (left > 1) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (left > 2) group |= static_cast<unsigned char>(bytes[i + 2]);
    text += kDigits[(group >> 18) & 63];
    text += kDigits[(group >> 12) & 63];
    // Padding stands for absent bytes: the single byte 77 gives digits 19 and 16, then two signs,
    // "TQ==".
    text += left > 1 ? kDigits[(group >> 6) & 63] : '=';
    text += left > 2 ? kDigits[group & 63] : '=';
  }
  return text;
}

}  // namespace nl::cardpack
