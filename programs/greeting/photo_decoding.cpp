// Decoding the greeting's photo from the file's bytes: JPEG through libjpeg-turbo straight into
// 32-bit pixels, PNG through libpng's simplified interface; each picture's size read from its
// header and checked against the limit before its pixels are allocated. A JPEG whose data ends
// early (libjpeg only warns and fills the rest with grey) is refused as cut short.
// libjpeg's errors come back to DecodeJpeg's recovery point by longjmp; between the two only C
// frames and plain data live, so the jump skips no destructor.
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <new>

#include "image/jpeg_quiet_errors.h"
#include "programs/greeting/exif_orientation.h"
#include "programs/greeting/photo_loader.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

namespace nl::greeting {

namespace {

static_assert(std::endian::native == std::endian::little,
              "blue, green, red, alpha bytes are read as 0xAARRGGBB pixels");

struct JpegErrors {
  jpeg_error_mgr manager;  // first, so that the handlers find the record from cinfo->err
  std::jmp_buf recovery;
  bool cutShort = false;
  char text[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void LeaveJpeg(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, errors->text);
  std::longjmp(errors->recovery, 1);
}

// Warnings are not printed; the one that says the data ended early is remembered.
void NoteJpegWarning(j_common_ptr cinfo, int level) {
  if (level == -1 && cinfo->err->msg_code == JWRN_JPEG_EOF) {
    reinterpret_cast<JpegErrors*>(cinfo->err)->cutShort = true;
  }
}

enum class Outcome { kDecoded, kTooLarge, kDamaged, kNoMemory };

struct Decoded {
  Outcome outcome = Outcome::kDamaged;
  std::int64_t width = 0, height = 0;
  std::string why;  // the decoder's words, for kDamaged
};

std::string Megapixels(std::int64_t pixels) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(pixels) / 1e6);
  return text;
}

// Fills `photo` as stored in the file (orientation not applied).
Outcome DecodeJpeg(std::span<const std::uint8_t> bytes, std::int64_t pixelLimit, Photo& photo,
                   JpegErrors& errors) {
  jpeg_decompress_struct cinfo;
  cinfo.err = JPGQuietErrors(&errors.manager);
  errors.manager.error_exit = LeaveJpeg;
  errors.manager.emit_message = NoteJpegWarning;
  if (setjmp(errors.recovery)) {
    jpeg_destroy_decompress(&cinfo);
    return Outcome::kDamaged;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  photo.width = static_cast<int>(cinfo.image_width);
  photo.height = static_cast<int>(cinfo.image_height);
  if (static_cast<std::int64_t>(cinfo.image_width) * cinfo.image_height > pixelLimit) {
    jpeg_destroy_decompress(&cinfo);
    return Outcome::kTooLarge;
  }
  cinfo.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&cinfo);
  try {
    photo.pixels.resize(static_cast<std::size_t>(photo.width) * photo.height);
  } catch (const std::bad_alloc&) {
    jpeg_destroy_decompress(&cinfo);
    return Outcome::kNoMemory;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(photo.pixels.data() +
                                              std::size_t{cinfo.output_scanline} * photo.width);
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return errors.cutShort ? Outcome::kDamaged : Outcome::kDecoded;
}

Decoded DecodeJpegUpright(std::span<const std::uint8_t> bytes, std::int64_t pixelLimit,
                          Photo& photo) {
  JpegErrors errors;
  Decoded decoded;
  decoded.outcome = DecodeJpeg(bytes, pixelLimit, photo, errors);
  decoded.width = photo.width;
  decoded.height = photo.height;
  decoded.why = errors.cutShort ? "its data ends early" : errors.text;
  if (decoded.outcome == Outcome::kDecoded)
    photo = Upright(std::move(photo), ExifOrientation(bytes));
  return decoded;
}

Decoded DecodePng(std::span<const std::uint8_t> bytes, std::int64_t pixelLimit, Photo& photo) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Decoded decoded;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    decoded.why = image.message;
    return decoded;
  }
  decoded.width = image.width;
  decoded.height = image.height;
  if (decoded.width * decoded.height > pixelLimit) {
    png_image_free(&image);
    decoded.outcome = Outcome::kTooLarge;
    return decoded;
  }
  image.format = PNG_FORMAT_BGRA;
  try {
    photo.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  } catch (const std::bad_alloc&) {
    png_image_free(&image);
    decoded.outcome = Outcome::kNoMemory;
    return decoded;
  }
  if (!png_image_finish_read(&image, nullptr, photo.pixels.data(), 0, nullptr)) {
    decoded.why = image.message;
    return decoded;
  }
  photo.width = static_cast<int>(image.width);
  photo.height = static_cast<int>(image.height);
  decoded.outcome = Outcome::kDecoded;
  return decoded;
}

bool StartsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> signature) {
  return bytes.size() >= signature.size() &&
         std::equal(signature.begin(), signature.end(), bytes.begin());
}

}  // namespace

std::variant<Photo, GreetingError> DecodePhoto(std::span<const std::uint8_t> bytes,
                                               const std::string& name, std::int64_t pixelLimit) {
  constexpr std::uint8_t kJpegSignature[] = {0xFF, 0xD8, 0xFF};
  constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  using Reason = GreetingError::Reason;
  if (bytes.empty()) return PhotoError(Reason::kPhotoUnreadable, name, "the file is empty");
  Photo photo;
  Decoded decoded;
  if (StartsWith(bytes, kJpegSignature)) {
    decoded = DecodeJpegUpright(bytes, pixelLimit, photo);
  } else if (StartsWith(bytes, kPngSignature)) {
    decoded = DecodePng(bytes, pixelLimit, photo);
  } else {
    return PhotoError(Reason::kPhotoUnreadable, name, "not a JPEG or PNG picture");
  }
  const std::string size = std::to_string(decoded.width) + " x " + std::to_string(decoded.height);
  switch (decoded.outcome) {
    case Outcome::kDecoded:
      return photo;
    case Outcome::kTooLarge:
      return PhotoError(Reason::kPhotoTooLarge, name,
                        "the picture is " + size + " pixels (" +
                            Megapixels(decoded.width * decoded.height) + " megapixels); at most " +
                            Megapixels(pixelLimit) + " megapixels are taken");
    case Outcome::kNoMemory:
      return PhotoError(Reason::kPhotoTooLarge, name,
                        "not enough memory for a " + size + " picture");
    case Outcome::kDamaged:
      break;
  }
  return PhotoError(Reason::kPhotoUnreadable, name,
                    "the picture is damaged or cut short (" + decoded.why + ")");
}

}  // namespace nl::greeting
