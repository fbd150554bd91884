// The libraries' objects of one decoding or encoding, allocated and given back in one place.
#include "programs/card/sound_import/av_session.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

namespace nl::card {

// Gives back whatever was allocated, so a caller may return at any point of a half-finished setup.
// The format context goes before the I/O context it reads or writes through.
AvSession::~AvSession() {
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&codec);
  if (direction == Direction::kRead) {
    avformat_close_input(&format);
  } else {
    avformat_free_context(format);
  }
  // Freed through the context, since libavformat may have replaced the buffer first given;
  // avio_context_free leaves it alone.
  if (io != nullptr) av_freep(&io->buffer);
  avio_context_free(&io);
}

bool AvSession::AllocateIo(int bufferBytes, void* opaque, ReadFunction read, WriteFunction write,
                           SeekFunction seek) {
  packet = av_packet_alloc();
  frame = av_frame_alloc();
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(static_cast<std::size_t>(bufferBytes)));
  if (buffer == nullptr) return false;
  const int writable = direction == Direction::kWrite ? 1 : 0;
  io = avio_alloc_context(buffer, bufferBytes, writable, opaque, read, write, seek);
  // Until a context holds the buffer, the destructor cannot reach it.
  if (io == nullptr) av_free(buffer);
  return io != nullptr && packet != nullptr && frame != nullptr;
}

void AvSession::AttachIo() {
  format->pb = io;
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
}

}  // namespace nl::card
