// The installed host and the poll rule shared by the clock and the sound channels.
#include "platform/runtime/installed_host.h"

#include <cassert>

namespace nl::runtime {
namespace {
host::Host* installed = nullptr;
bool framePresentedSincePoll = true;  // the first poll of the program never waits
}  // namespace

host::Host& CurrentHost() {
  assert(installed != nullptr && "no host installed");
  return *installed;
}

void InstallHost(host::Host* host) {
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

void AwaitFile(const std::string& path) {
  if (installed != nullptr) installed->AwaitFile(path.c_str());
}

void PresentFrame(const std::uint32_t* pixels, int width, int height, int pitchBytes) {
  CurrentHost().Present(pixels, width, height, pitchBytes);
  NoteFramePresented();
}

}  // namespace nl::runtime
