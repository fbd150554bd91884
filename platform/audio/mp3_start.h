// Whether a file starts the way an MPEG audio stream does, before the decoder is let loose on it.
// The decoder would search a long way for anything that looks like a frame header and play what
// follows, so a module, a picture or a text file can pass for a clip that sounds as noise.
//
// A believable start: an optional ID3v2 tag (skipped by its declared size), then within
// kMp3JunkLimit bytes a frame header (MPEG 1, 2 or 2.5, Layer I, II or III, free format too)
// followed, exactly where that frame ends, by a header of the same version, layer and sample rate,
// or by the end of the file (optionally after an ID3v1 tag). A free-format frame has no size in
// its header: it runs to the next matching header, and the one after must come at the same
// distance (give or take the padding slot).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace nl::audio {

// Junk accepted between the tag (or the start of the file) and the first frame, in bytes.
constexpr std::size_t kMp3JunkLimit = 4096;
// The longest frame the start check follows (a free-format frame included), in bytes.
constexpr std::size_t kMp3MaxFrameBytes = 4096;
// What the check wants to see after the tag: the junk, then two frames and a header.
constexpr std::size_t kMp3StartWindow = kMp3JunkLimit + 2 * kMp3MaxFrameBytes + 4;

// The size of the ID3v2 tag at the start of `head` (header, body and footer), or 0 when there is
// none. `head` holds at least the first 10 bytes of the file, or the whole file when shorter.
std::size_t Id3v2TagBytes(const std::uint8_t* head, std::size_t size);

// Where the first frame starts in `window`, the bytes that follow the tag; nullopt when the bytes
// do not start like an MPEG audio stream. `atEndOfFile` says that the window holds the rest of the
// file, so that a stream of a single frame can end with it.
std::optional<std::size_t> FindFirstFrame(const std::uint8_t* window, std::size_t size,
                                          bool atEndOfFile);

}  // namespace nl::audio
