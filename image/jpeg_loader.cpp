// LoadJPG and DecodeJPG: a JPEG file becomes a bottom-up, blue-green-red pixel buffer through
// libjpeg's release-6b interface, then a new off-screen surface filled by one StretchDIBits call.
// The file is read into memory first: libjpeg's stdio source asks the file again for every block
// it wants past the end of a file cut short, one system call each, thousands for one picture.
// Library errors come back to DecodeJPG's recovery point through JPGErrorExit, which first shows
// the library's text in the "JPEG Fatal Error" box. Between the recovery point and the jump only
// C frames and plain data live, so the jump skips no destructor.
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/error.h"
#include "image/jpeg_quiet_errors.h"
#include "image/loaders.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/whole_file.h"
#include "platform/win32/win32.h"

// After the Windows types: jmorecfg.h defines TRUE and FALSE only where they are not yet known.
// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace {

// The decoder's error record: libjpeg's manager first, so that JPGErrorExit finds the recovery
// point from the object's err member.
struct JPGErrorRecord {
  jpeg_error_mgr mgr;
  std::jmp_buf recovery;
};

// Refusals of our own, shown in the "JPEG Fatal Error" box like the library's errors.
enum : int { kRefuseComponents = 1000, kRefuseMemory, kRefuseSize, kRefuseLast = kRefuseSize };
const char* const kRefusalMessages[] = {
    "Unsupported number of color components: %d (a grey or color picture is needed)",
    "Not enough memory for a %d x %d picture",
    "Picture too large: %d x %d (at most 16384 pixels a side)",
};

// The largest side of a surface; a header claiming more is refused before anything is allocated
// or decoded, so a hostile file cannot make the loader take gigabytes and minutes.
constexpr JDIMENSION kMaxPictureSide = 16384;

[[noreturn]] void Refuse(j_decompress_ptr cinfo, int code, int first, int second) {
  jpeg_error_mgr* err = cinfo->err;
  err->addon_message_table = kRefusalMessages;
  err->first_addon_message = kRefuseComponents;
  err->last_addon_message = kRefuseLast;
  err->msg_code = code;
  err->msg_parm.i[0] = first;
  err->msg_parm.i[1] = second;
  (*err->error_exit)(reinterpret_cast<j_common_ptr>(cinfo));
  std::abort();  // error_exit never returns
}

// 3 bytes per pixel, rows padded to a multiple of 4 bytes.
std::size_t RowStride(DWORD width) {
  std::size_t stride = 3 * static_cast<std::size_t>(width);
  if (stride % 4 != 0) stride = (stride | 3) + 1;
  return stride;
}

// One decoded line (red, green, blue or grey samples) into blue, green, red pixels. A colour
// pixel is turned around as one 32-bit word whose fourth byte lands on the next pixel, which is
// written after it; the last pixel goes byte by byte, so nothing past the row's pixels is written.
void ConvertRow(unsigned char* __restrict dst, const JSAMPLE* __restrict src, DWORD width,
                int components) {
  if (components == 3) {
    DWORD i = 0;
    for (; i + 1 < width; ++i, dst += 3, src += 3) {
      std::uint32_t rgbx;
      std::memcpy(&rgbx, src, 4);
      const std::uint32_t bgr0 = __builtin_bswap32(rgbx) >> 8;
      std::memcpy(dst, &bgr0, 4);
    }
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
  } else {
    for (DWORD i = 0; i < width; ++i, dst += 3) dst[0] = dst[1] = dst[2] = src[i];
  }
}

}  // namespace

void JPGErrorExit(jpeg_common_struct* cinfo) {
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  MessageBoxA(nullptr, text, "JPEG Fatal Error", MB_ICONERROR);
  std::longjmp(reinterpret_cast<JPGErrorRecord*>(cinfo->err)->recovery, 1);
}

unsigned char* DecodeJPG(const char* path, DWORD* width, DWORD* height) {
  std::FILE* file = rt::fopen(path, "rb");
  if (!file) throw QN_Error("Couldn't open JPEG-File!");
  std::vector<std::uint8_t> bytes;
  try {
    if (!rt::ReadWholeFile(file, bytes)) throw QN_Error("Couldn't open JPEG-File!");
  } catch (const std::bad_alloc&) {
    return nullptr;
  }

  jpeg_decompress_struct cinfo;
  JPGErrorRecord errorRecord;
  cinfo.err = JPGQuietErrors(&errorRecord.mgr);
  errorRecord.mgr.error_exit = JPGErrorExit;
  unsigned char* volatile pixels = nullptr;

  if (setjmp(errorRecord.recovery)) {
    jpeg_destroy_decompress(&cinfo);
    delete[] pixels;
    return nullptr;
  }

  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  jpeg_start_decompress(&cinfo);

  const int components = cinfo.out_color_components;
  if (components != 1 && components != 3) Refuse(&cinfo, kRefuseComponents, components, 0);

  if (cinfo.output_width > kMaxPictureSide || cinfo.output_height > kMaxPictureSide) {
    Refuse(&cinfo, kRefuseSize, static_cast<int>(cinfo.output_width),
           static_cast<int>(cinfo.output_height));
  }

  *width = cinfo.output_width;
  *height = cinfo.output_height;
  const std::size_t stride = RowStride(*width);
  pixels = new (std::nothrow) unsigned char[stride * *height];
  if (!pixels) {
    Refuse(&cinfo, kRefuseMemory, static_cast<int>(*width), static_cast<int>(*height));
  }

  JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                              static_cast<JDIMENSION>(stride), 1);
  unsigned char* dst = pixels + (*height - 1) * stride;
  while (cinfo.output_scanline < cinfo.output_height) {
    jpeg_read_scanlines(&cinfo, row, 1);
    ConvertRow(dst, row[0], *width, components);
    dst -= stride;
  }

  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return pixels;
}

namespace {

struct SurfaceReleaser {
  void operator()(IDirectDrawSurface7* surface) const { surface->Release(); }
};
struct LocalFreer {
  void operator()(void* block) const { LocalFree(block); }
};

// The transfer header: 40-byte header and room for 256 colour-table entries, zero-filled.
constexpr SIZE_T kBitmapInfoBytes = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);

}  // namespace

IDirectDrawSurface7* LoadJPG(IDirectDraw7* lpDD, const char* path) {
  DWORD width = 0;
  DWORD height = 0;
  std::unique_ptr<unsigned char[]> pixels(DecodeJPG(path, &width, &height));
  if (!pixels) throw QN_Error("Unable to load the JPG File");

  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.dwWidth = width;
  desc.dwHeight = height;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;
  IDirectDrawSurface7* created = nullptr;
  HRESULT hr = lpDD ? lpDD->CreateSurface(&desc, &created, nullptr) : DDERR_INVALIDOBJECT;
  if (hr < 0 || !created) throw QN_Error("LoadJPG : Can't Create the surface");
  std::unique_ptr<IDirectDrawSurface7, SurfaceReleaser> surface(created);

  std::unique_ptr<void, LocalFreer> infoBlock(LocalAlloc(LMEM_ZEROINIT, kBitmapInfoBytes));
  if (!infoBlock) throw QN_Error("Unable to load the JPG File");
  auto* info = static_cast<BITMAPINFO*>(infoBlock.get());
  info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info->bmiHeader.biWidth = static_cast<LONG>(width);
  info->bmiHeader.biHeight = static_cast<LONG>(height);
  info->bmiHeader.biPlanes = 1;
  info->bmiHeader.biBitCount = 24;
  info->bmiHeader.biCompression = BI_RGB;

  HDC dc = nullptr;
  if (surface->GetDC(&dc) >= 0) {
    StretchDIBits(dc, 0, 0, static_cast<int>(width), static_cast<int>(height), 0, 0,
                  static_cast<int>(width), static_cast<int>(height), pixels.get(), info,
                  DIB_RGB_COLORS, SRCCOPY);
    if (surface->ReleaseDC(dc) < 0) throw QN_Error("LoadJPG : Can't Release The DC");
  }
  return surface.release();
}
