// The orientation a camera wrote into a JPEG's EXIF block (APP1, IFD0 tag 0x0112), and a picture
// turned by it so that it stands as the photographer saw it.
#pragma once

#include <cstdint>
#include <span>

#include "programs/greeting/photo.h"

namespace nl::greeting {

// 1 (as stored) to 8, as TIFF numbers them; 1 when the file has none or an unreadable one.
// Reads only inside `jpeg`, whatever the offsets and counts in it claim.
int ExifOrientation(std::span<const std::uint8_t> jpeg);

// The stored picture turned upright for `orientation` (1..8; anything else leaves it).
Photo Upright(Photo stored, int orientation);

}  // namespace nl::greeting
