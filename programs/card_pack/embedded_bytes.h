// Bytes carried inside a text document: gzip-compressed (zlib, the best ratio, the same output on
// every run) and written in base64, which a browser reads back through a data: address and a
// DecompressionStream. Throws std::runtime_error when zlib fails (out of memory).
#pragma once

#include <string>
#include <string_view>

namespace nl::cardpack {

std::string Gzipped(std::string_view bytes);
std::string Base64(std::string_view bytes);

}  // namespace nl::cardpack
