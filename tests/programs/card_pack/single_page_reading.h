// What the card packer's tests share: files written, a small site as make web lays it out, and
// the bytes a one-file page carries read back from it.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace nl::test {

namespace fs = std::filesystem;

inline void Write(const fs::path& path, const std::string& contents) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << contents;
}

// The bytes that `packed` holds gzip-compressed.
inline std::string Gunzipped(const std::string& packed) {
  z_stream stream{};
  EXPECT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  std::string out;
  int result = Z_OK;
  while (result == Z_OK) {
    out.resize(out.size() + (1 << 20));
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + stream.total_out);
    stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
    result = inflate(&stream, Z_NO_FLUSH);
  }
  EXPECT_EQ(result, Z_STREAM_END);
  out.resize(stream.total_out);
  inflateEnd(&stream);
  return out;
}

inline std::string FromBase64(const std::string& text) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  unsigned group = 0;
  int bits = 0;
  for (const char c : text) {
    if (c == '=') break;
    group = (group << 6) | static_cast<unsigned>(digits.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((group >> bits) & 0xFF);
    }
  }
  return bytes;
}

// The bytes the one-file page carries under `name`, or "(none)".
inline std::string Carried(const std::string& page, const std::string& name) {
  const std::string opening =
      "<script type=\"application/octet-stream\" data-file=\"" + name + "\">";
  const size_t start = page.find(opening);
  if (start == std::string::npos) return "(none)";
  const size_t text = start + opening.size();
  return Gunzipped(FromBase64(page.substr(text, page.find("</script>", text) - text)));
}

// A site as make web lays it out, in small.
inline fs::path WriteSite(const fs::path& site) {
  Write(site / "index.html",
        "<!doctype html>\n<html>\n<head>\n  <link rel=\"stylesheet\" href=\"page.css\">\n</head>\n"
        "<body>\n  <p>The page</p>\n"
        "  <script src=\"sound_graph.js\"></script>\n"
        "  <script src=\"greeting.js\" data-site-only></script>\n"
        "  <script src=\"page.js\"></script>\n</body>\n</html>\n");
  Write(site / "page.css", "body { color: black; }\n");
  Write(site / "sound_graph.js", "class SoundSchedule {}\n");
  Write(site / "greeting.js", "fetch('fonts/a.ttf');\n");
  Write(site / "page.js", "const ending = '</script>'; // <!-- not a comment in HTML\n");
  Write(site / "embedded_site.js", "window.embedded = true;\n");
  Write(site / "nopalum.wasm", std::string("\0asm\1\0\0\0", 8));
  return site;
}

}  // namespace nl::test
