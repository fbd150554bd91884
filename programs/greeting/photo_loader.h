// Reading the greeting's photo: a JPEG or PNG file of any size up to kPhotoPixelLimit, turned
// upright by the orientation its camera wrote (EXIF), ready to be cropped into the frame.
//
// Contract:
// - Only a regular file is opened (a folder, a FIFO or a device is refused without reading or
//   waiting on it), and its size is read from its header before anything is decoded, so that a
//   picture over the limit is refused without its pixels ever being allocated.
// - Every failure comes back as a GreetingError (kPhotoUnreadable, kPhotoTooLarge) whose detail
//   is the file's name and whose message names it; nothing is thrown or printed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "programs/greeting/greeting_error.h"
#include "programs/greeting/photo.h"

namespace nl::greeting {

constexpr std::int64_t kPhotoPixelLimit = 50'000'000;

// The photo in the file at `path`, refused above `pixelLimit`.
std::variant<Photo, GreetingError> LoadPhoto(const std::string& path,
                                             std::int64_t pixelLimit = kPhotoPixelLimit);

// The photo in `bytes` (the whole file), named `name` in messages, refused above `pixelLimit`.
std::variant<Photo, GreetingError> DecodePhoto(std::span<const std::uint8_t> bytes,
                                               const std::string& name,
                                               std::int64_t pixelLimit = kPhotoPixelLimit);

}  // namespace nl::greeting
