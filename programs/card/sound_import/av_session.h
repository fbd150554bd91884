// The libraries' objects of one decoding or encoding through FFmpeg's libraries, over an I/O
// context of our own (a file we opened, a byte vector), all given back on every path.
#pragma once

#include <cstdint>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;

namespace nl::card {

struct AvSession {
  // Reading opens the format context with avformat_open_input, which needs its own close;
  // writing allocates it as an output context.
  enum class Direction { kRead, kWrite };
  using ReadFunction = int (*)(void* opaque, std::uint8_t* buffer, int size);
  using WriteFunction = int (*)(void* opaque, std::uint8_t* data, int size);
  using SeekFunction = std::int64_t (*)(void* opaque, std::int64_t offset, int whence);

  explicit AvSession(Direction direction) : direction(direction) {}
  ~AvSession();
  AvSession(const AvSession&) = delete;
  AvSession& operator=(const AvSession&) = delete;

  // Allocates the packet, the frame and an I/O context of bufferBytes over opaque (read is null
  // for writing, write for reading). False when memory runs out.
  bool AllocateIo(int bufferBytes, void* opaque, ReadFunction read, WriteFunction write,
                  SeekFunction seek);
  // Lets `format`, once allocated, read or write through the I/O context only.
  void AttachIo();

  Direction direction;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
};

}  // namespace nl::card
