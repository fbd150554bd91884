// The fuzz targets' host, DirectDraw object and scratch file.
#include "tests/fuzz/fuzz_world.h"

#include "engine/display.h"
#include "platform/host/headless/headless_host.h"
#include "platform/runtime/installed_host.h"
#include "tests/fuzz/scratch_file.h"

namespace nl::fuzz {
namespace {

struct World {
  World() {
    // No sound device and no message boxes on stderr: each hostile input may raise one.
    host.SetAudioAvailable(false);
    host.SetMessageBoxSink([](const char*, const char*) {});
    nl::runtime::InstallHost(&host);
    DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&directDraw), IID_IDirectDraw7, nullptr);
  }
  host::HeadlessHost host;
  ScratchFile scratch;
};

}  // namespace

const char* WriteInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  return world.scratch.Write(data, size);
}

}  // namespace nl::fuzz
