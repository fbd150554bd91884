// The host the platform runs on, and the rule by which time passes while the system polls.
//
// main() installs one host before anything of the system runs; the platform's Windows,
// DirectDraw, audio and runtime functions reach it through CurrentHost.
//
// The poll rule, shared by the clock (rt::clock) and the sound channels: a poll that comes with
// no frame presented since the previous poll lets about 1 ms pass (Host::Idle), so that the
// show's silent waits end in virtual time and yield a core in real time. PresentFrame shows a
// picture and marks the frame.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/host.h"

namespace nl::runtime {

host::Host& CurrentHost();
void InstallHost(host::Host* host);

void NotePoll();
void NoteFramePresented();

// Waits, where a host is installed, until the file at `path` is there to open (Host::AwaitFile);
// without a host (the tools) every file is already there.
void AwaitFile(const std::string& path);

// Presents a picture through the installed host and marks the frame for the poll rule.
void PresentFrame(const std::uint32_t* pixels, int width, int height, int pitchBytes);

}  // namespace nl::runtime
