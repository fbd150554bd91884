// The reference JPEG decode: libjpeg's defaults, one scanline at a time.
#include "tests/support/reference_jpeg.h"

#include <cstdio>
#include <stdexcept>

#include <jpeglib.h>

#include "image/jpeg_quiet_errors.h"

namespace nl::test {

// Decodes a whole JPEG file through libjpeg, whose calls must keep this order. The output size and
// component count are read after jpeg_start_decompress, which settles them. The file closes last,
// as the decompressor reads from it.
DecodedJpeg ReferenceDecodeJpeg(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw std::runtime_error("cannot read " + path);
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = JPGQuietErrors(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, file);
  jpeg_read_header(&cinfo, TRUE);
  jpeg_start_decompress(&cinfo);
  DecodedJpeg out;
  out.width = static_cast<int>(cinfo.output_width);
  out.height = static_cast<int>(cinfo.output_height);
  out.components = cinfo.out_color_components;
  // At width 640, three components make rows of 1920 bytes.
  const std::size_t rowBytes = static_cast<std::size_t>(out.width) * out.components;
  out.samples.resize(rowBytes * out.height);
  // jpeg_read_scanlines advances output_scanline, which both ends the loop and places the next
  // row.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out.samples.data() + cinfo.output_scanline * rowBytes;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(file);
  return out;
}

}  // namespace nl::test
