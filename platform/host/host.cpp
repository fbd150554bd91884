// The installed host, the poll rule shared by the clock and the sound channels, and the latest
// opening that failed.
#include "platform/host/host.h"

#include <cassert>
#include <string>
#include <utility>

namespace nl::host {
namespace {
Host* installed = nullptr;
std::string failedOpen;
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

void NoteFailedOpen(std::string windowsPath) {
  failedOpen = std::move(windowsPath);
}

const std::string& LastFailedOpen() {
  return failedOpen;
}

void PresentFrame(const std::uint32_t* pixels, int width, int height, int pitchBytes) {
  Current().Present(pixels, width, height, pitchBytes);
  NoteFramePresented();
}

}  // namespace nl::host
