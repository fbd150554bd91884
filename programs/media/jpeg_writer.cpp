// JPEG through libjpeg's compression interface, one scanline at a time, into memory.
#include "programs/media/jpeg_writer.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace nl::media {

// Compresses raw samples to a JPEG in memory and, on request, puts the bytes in a file.
// WriteSolidJpeg fills a sample buffer and passes it to WriteJpeg, which gets its bytes from
// EncodeJpeg before it opens the file. The libjpeg calls depend on their order: the defaults are
// derived from the input colour space, and quality, coding and sampling are changed after the
// defaults and before compression starts.
std::vector<std::uint8_t> EncodeJpeg(int width, int height, int components,
                                     std::span<const std::uint8_t> samples,
                                     const JpegSettings& settings) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output itself and may replace it as it grows, so `buffer` and `size` are
  // final only after jpeg_finish_compress.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = components;
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, settings.quality, TRUE);
  cinfo.optimize_coding = settings.optimizedCoding ? TRUE : FALSE;
  // The defaults would halve the chroma of an RGB picture; factors of 1 keep every component at
  // full resolution.
  for (int c = 0; c < cinfo.num_components; ++c) {
    cinfo.comp_info[c].h_samp_factor = 1;
    cinfo.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&cinfo, TRUE);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * components;
  // libjpeg advances next_scanline as it takes rows, which is what ends the loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(samples.data() + cinfo.next_scanline * rowBytes);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // Ownership is taken before the copy, so the malloc'd buffer is freed even if building the
  // vector throws.
  const std::unique_ptr<unsigned char, decltype(&std::free)> owned(buffer, &std::free);
  return {buffer, buffer + size};
}

bool WriteJpeg(const std::filesystem::path& path, int width, int height, int components,
               const std::vector<std::uint8_t>& samples, int quality) {
  const std::vector<std::uint8_t> bytes =
      EncodeJpeg(width, height, components, samples, JpegSettings{quality, false});
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The file is closed even after a short write, and a failing close counts as failure because
  // buffered bytes may reach the disk only then.
  return std::fclose(file) == 0 && written;
}

bool WriteSolidJpeg(const std::filesystem::path& path, int width, int height, std::uint32_t rgb) {
  std::vector<std::uint8_t> samples(static_cast<std::size_t>(width) * height * 3);
  // The casts keep the low byte: 0x336699 gives 0x33, 0x66, 0x99.
  for (std::size_t i = 0; i < samples.size(); i += 3) {
    samples[i] = static_cast<std::uint8_t>(rgb >> 16);
    samples[i + 1] = static_cast<std::uint8_t>(rgb >> 8);
    samples[i + 2] = static_cast<std::uint8_t>(rgb);
  }
  return WriteJpeg(path, width, height, 3, samples);
}

}  // namespace nl::media
