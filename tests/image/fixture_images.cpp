// Encoders for the image tests' fixtures, on libjpeg and libpng directly.
#include "tests/image/fixture_images.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>

namespace nl::test {

void WriteJpeg(const std::string& path, int width, int height, int components,
               const std::vector<std::uint8_t>& samples, int quality) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write " + path);
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = components;
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  for (int c = 0; c < cinfo.num_components; ++c) {
    cinfo.comp_info[c].h_samp_factor = 1;
    cinfo.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&cinfo, TRUE);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * components;
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(samples.data() + cinfo.next_scanline * rowBytes);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::fclose(file);
}

DecodedJpeg ReferenceDecodeJpeg(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw std::runtime_error("cannot read " + path);
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, file);
  jpeg_read_header(&cinfo, TRUE);
  jpeg_start_decompress(&cinfo);
  DecodedJpeg out;
  out.width = static_cast<int>(cinfo.output_width);
  out.height = static_cast<int>(cinfo.output_height);
  out.components = cinfo.out_color_components;
  const std::size_t rowBytes = static_cast<std::size_t>(out.width) * out.components;
  out.samples.resize(rowBytes * out.height);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out.samples.data() + cinfo.output_scanline * rowBytes;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(file);
  return out;
}

int SamplesPerPixel(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    default:
      return 1;
  }
}

namespace {

// Packs one row of sample values into PNG's big-endian, most-significant-bit-first layout.
std::vector<png_byte> PackRow(const PngSpec& spec, int y) {
  const int samples = SamplesPerPixel(spec.colorType) * spec.width;
  const std::size_t bits = static_cast<std::size_t>(samples) * spec.bitDepth;
  std::vector<png_byte> row((bits + 7) / 8, 0);
  for (int i = 0; i < samples; ++i) {
    const std::uint32_t value = spec.values[static_cast<std::size_t>(y) * samples + i];
    if (spec.bitDepth == 16) {
      row[2 * i] = static_cast<png_byte>(value >> 8);
      row[2 * i + 1] = static_cast<png_byte>(value);
    } else if (spec.bitDepth == 8) {
      row[i] = static_cast<png_byte>(value);
    } else {
      const std::size_t bit = static_cast<std::size_t>(i) * spec.bitDepth;
      row[bit / 8] |= static_cast<png_byte>(value << (8 - spec.bitDepth - bit % 8));
    }
  }
  return row;
}

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}
void NoFlush(png_structp) {}

}  // namespace

std::string EncodePng(const PngSpec& spec) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng could not encode the fixture");
  }
  png_set_write_fn(png, &bytes, AppendBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(spec.width),
               static_cast<png_uint_32>(spec.height), spec.bitDepth, spec.colorType,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (const PngColor& c : spec.palette) palette.push_back({c.r, c.g, c.b});
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_color_16 transparent{};
  transparent.gray = static_cast<png_uint_16>(spec.transparentValue[0]);
  transparent.red = static_cast<png_uint_16>(spec.transparentValue[0]);
  transparent.green = static_cast<png_uint_16>(spec.transparentValue[1]);
  transparent.blue = static_cast<png_uint_16>(spec.transparentValue[2]);
  if (!spec.paletteAlpha.empty()) {
    png_set_tRNS(png, info, const_cast<png_bytep>(spec.paletteAlpha.data()),
                 static_cast<int>(spec.paletteAlpha.size()), nullptr);
  } else if (spec.transparentColor) {
    png_set_tRNS(png, info, nullptr, 0, &transparent);
  }
  std::vector<std::vector<png_byte>> rows;
  std::vector<png_bytep> rowPointers;
  for (int y = 0; y < spec.height; ++y) rows.push_back(PackRow(spec, y));
  for (auto& row : rows) rowPointers.push_back(row.data());
  png_write_info(png, info);
  png_write_image(png, rowPointers.data());
  // A text chunk after the image data, for the tests that damage what follows IDAT.
  png_text text{};
  text.compression = PNG_TEXT_COMPRESSION_NONE;
  text.key = const_cast<char*>("Comment");
  text.text = const_cast<char*>("after the image data");
  png_set_text(png, info, &text, 1);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

std::string DamageChunkCrc(std::string png, const char* chunkType) {
  std::size_t pos = 8;
  while (pos + 12 <= png.size()) {
    const auto* p = reinterpret_cast<const unsigned char*>(png.data() + pos);
    const std::size_t length = (std::size_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    const std::string type = png.substr(pos + 4, 4);
    if (type == chunkType) {
      png[pos + 8 + length] ^= 0x5A;
      return png;
    }
    pos += 12 + length;
  }
  throw std::runtime_error(std::string("no chunk ") + chunkType);
}

}  // namespace nl::test
