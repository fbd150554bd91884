// The installed host and the poll rule shared by the clock and the sound channels.
#include "platform/host/host.h"

#include <cassert>

namespace nl::host {
namespace {
Host* installed = nullptr;
bool framePresentedSincePoll = true;  // the first poll of the program never waits
}  // namespace

Host& Current() {
  assert(installed != nullptr && "no host installed");
  return *installed;
}

void Install(Host* host) {
  installed = host;
  framePresentedSincePoll = true;
}

void NotePoll() {
  if (!framePresentedSincePoll) installed->Idle();
  framePresentedSincePoll = false;
}

void NoteFramePresented() {
  framePresentedSincePoll = true;
}

void PresentFrame(const std::uint32_t* pixels, int width, int height, int pitchBytes) {
  Current().Present(pixels, width, height, pitchBytes);
  NoteFramePresented();
}

}  // namespace nl::host
