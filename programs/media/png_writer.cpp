// PNG through libpng's full writing interface, so that every colour type, depth and chunk is
// ours to choose.
#include "programs/media/png_writer.h"

#include <png.h>

#include <fstream>

namespace nl::media {

namespace {

// Packs one row of sample values into PNG's big-endian, most-significant-bit-first layout.
std::vector<png_byte> PackRow(const PngPicture& picture, int y) {
  const int samples = SamplesPerPixel(picture.colorType) * picture.width;
  const std::size_t bits = static_cast<std::size_t>(samples) * picture.bitDepth;
  // Rounded up to whole bytes: ten 1-bit samples take two. The zero fill matters because narrow
  // samples are OR-ed in, and it leaves the spare bits at 0.
  std::vector<png_byte> row((bits + 7) / 8, 0);
  for (int i = 0; i < samples; ++i) {
    const std::uint32_t value = picture.values[static_cast<std::size_t>(y) * samples + i];
    if (picture.bitDepth == 16) {
      row[2 * i] = static_cast<png_byte>(value >> 8);
      row[2 * i + 1] = static_cast<png_byte>(value);
    } else if (picture.bitDepth == 8) {
      row[i] = static_cast<png_byte>(value);
    } else {
      const std::size_t bit = static_cast<std::size_t>(i) * picture.bitDepth;
      // The first sample takes the highest bits. At depth 2, sample 1 starts at bit 2 and shifts
      // by 8 - 2 - 2 = 4, so value 3 becomes 0x30. A value must fit its depth, or it would spill
      // into its neighbour's bits.
      row[bit / 8] |= static_cast<png_byte>(value << (8 - picture.bitDepth - bit % 8));
    }
  }
  return row;
}

// libpng calls this with each piece of output; the io pointer is the string EncodePng registered.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}
// A string needs no flushing, but a null callback would make libpng fall back to its own, which
// expects a FILE.
void NoFlush(png_structp) {}

// Must run after the header and palette are set and before png_write_info. Palette alpha wins over
// a transparent colour. Gray and red share the first value, since libpng uses only the fields that
// suit the colour type.
void SetTransparency(png_structp png, png_infop info, const PngPicture& picture) {
  png_color_16 transparent{};
  transparent.gray = static_cast<png_uint_16>(picture.transparentValue[0]);
  transparent.red = static_cast<png_uint_16>(picture.transparentValue[0]);
  transparent.green = static_cast<png_uint_16>(picture.transparentValue[1]);
  transparent.blue = static_cast<png_uint_16>(picture.transparentValue[2]);
  if (!picture.paletteAlpha.empty()) {
    png_set_tRNS(png, info, const_cast<png_bytep>(picture.paletteAlpha.data()),
                 static_cast<int>(picture.paletteAlpha.size()), nullptr);
  } else if (picture.transparentColor) {
    png_set_tRNS(png, info, nullptr, 0, &transparent);
  }
}

}  // namespace

// Fills three values per pixel, matching the RGB colour type; the bit depth stays at PngPicture's
// default.
PngPicture SolidPng(int width, int height, std::uint32_t rgb) {
  PngPicture picture;
  picture.width = width;
  picture.height = height;
  picture.colorType = PNG_COLOR_TYPE_RGB;
  picture.values.resize(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0; i < picture.values.size(); i += 3) {
    picture.values[i] = (rgb >> 16) & 0xFF;
    picture.values[i + 1] = (rgb >> 8) & 0xFF;
    picture.values[i + 2] = rgb & 0xFF;
  }
  return picture;
}

int SamplesPerPixel(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    // Grey and palette pictures both hold one sample per pixel, a level or an index.
    default:
      return 1;
  }
}

std::string EncodePng(const PngPicture& picture) {
  std::string bytes;
  // The containers are built before setjmp, so an error jump from libpng does not skip their
  // destructors. `rowPointers` points into `rows`, which must stay unchanged until the image is
  // written.
  std::vector<std::vector<png_byte>> rows;
  for (int y = 0; y < picture.height; ++y) rows.push_back(PackRow(picture, y));
  std::vector<png_bytep> rowPointers;
  for (auto& row : rows) rowPointers.push_back(row.data());
  std::vector<png_color> palette;
  for (const PngColor& c : picture.palette) palette.push_back({c.r, c.g, c.b});

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // A libpng error after this point lands here; the empty string is the failure signal
  // WritePngFile tests.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "";
  }
  png_set_write_fn(png, &bytes, AppendBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), picture.bitDepth, picture.colorType,
               picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  SetTransparency(png, info, picture);
  png_write_info(png, info);
  // Takes all rows at once, so libpng can make the passes of an interlaced picture itself.
  png_write_image(png, rowPointers.data());
  png_text text{};
  // Set after png_write_info, the comment is written by png_write_end and so follows the image
  // data; that is why `info` is passed there.
  if (!picture.comment.empty()) {
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = const_cast<char*>("Comment");
    text.text = const_cast<char*>(picture.comment.c_str());
    png_set_text(png, info, &text, 1);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

// Encoding comes first, so a picture that fails to encode leaves an existing file alone. The final
// flush brings out errors of buffered writes, and a failed open also ends in false.
bool WritePngFile(const std::filesystem::path& path, const PngPicture& picture) {
  const std::string bytes = EncodePng(picture);
  if (bytes.empty()) return false;
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out.flush());
}

}  // namespace nl::media
