// The audio library's ten operations: argument checks, the per-thread error code, the trace,
// and the mixer on the host's sound output.
#include "platform/audio/bass.h"

#include <cerrno>
#include <memory>
#include <new>
#include <optional>

#include "platform/audio/mixer.h"
#include "platform/audio/mp3_stream.h"
#include "platform/audio/xm_music.h"
#include "platform/diag/faults.h"
#include "platform/diag/trace.h"
#include "platform/runtime/installed_host.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/whole_file.h"

namespace {

using nl::audio::ChannelKind;
using nl::audio::Mixer;

// Written only by Fail and Succeed; each thread starts with its own copy at BASS_OK, so a failure
// on one thread is never seen through BASS_ErrorGetCode on another.
thread_local int lastError = BASS_OK;
// The library between BASS_Init and BASS_Free; the program's thread only.
std::unique_ptr<Mixer> library;
// Not owned: whoever registers an observer keeps it alive until it is replaced or set to null.
nl::audio::LibraryObserver* observer = nullptr;

// Every operation ends through one of these two.
template <typename T>
T Fail(int code, T result = T{}) {
  // The default result T{} is 0, which reads as FALSE for a BOOL and as no channel for a handle.
  lastError = code;
  return result;
}
template <typename T>
T Succeed(T result) {
  lastError = BASS_OK;
  return result;
}

// The error field is whatever lastError holds at this moment, so the load and play operations
// trace only after their Fail or Succeed has run.
void TraceCall(const char* operation, DWORD handle, const char* file = nullptr) {
  if (!nl::diag::TraceOn()) return;
  nl::diag::TraceLine line("audio");
  line.Str("op", operation).Int("handle", handle).Int("error", lastError);
  if (file != nullptr) line.Str("file", rt::Cp1252ToUtf8(file));
}

// The file arguments that the library takes: a path, read from its start to its end.
std::optional<int> CheckFileArguments(BOOL mem, const void* file, DWORD offset, DWORD length) {
  // This test comes first, so a call with bad arguments before BASS_Init reports BASS_ERROR_INIT,
  // not BASS_ERROR_ILLPARAM.
  if (library == nullptr) return BASS_ERROR_INIT;
  if (mem || file == nullptr || offset != 0 || length != 0) return BASS_ERROR_ILLPARAM;
  return std::nullopt;
}

int OpenFailureCode() {
  // Must run straight after the failed open, because any library call in between may overwrite
  // errno.
  return errno == ENOMEM ? BASS_ERROR_MEM : BASS_ERROR_FILEOPEN;
}

// Music and streams share the mixer's 64 slots. A handle is a serial number shifted left by 6 bits
// with the slot index below it: serial 2 in slot 1 gives 2 * 64 + 1 = 129. Add returns 0 when no
// slot is free, and the source is destroyed with the call.
DWORD AddChannel(std::unique_ptr<nl::audio::Source> source, ChannelKind kind) {
  DWORD handle = library->Add(std::move(source), kind);
  return handle != 0 ? Succeed(handle) : Fail<DWORD>(BASS_ERROR_NOCHAN);
}

HMUSIC LoadMusic(const char* path, DWORD flags) {
  if (auto code = nl::diag::FaultFor("BASS_MusicLoad")) return Fail<HMUSIC>(*code);
  std::FILE* file = rt::fopen(path, "rb");
  if (file == nullptr) return Fail<HMUSIC>(OpenFailureCode());
  std::vector<std::uint8_t> data;
  if (!rt::ReadWholeFile(file, data)) return Fail<HMUSIC>(BASS_ERROR_FILEOPEN);
  // The flags are tested bit by bit, so 5 asks for both looping (4) and ramping (1); other bits
  // are ignored.
  auto music = nl::audio::XmMusic::Load(data, (flags & BASS_MUSIC_LOOP) != 0,
                                        (flags & BASS_MUSIC_RAMP) != 0);
  if (music == nullptr) return Fail<HMUSIC>(BASS_ERROR_FILEFORM);
  return AddChannel(std::move(music), ChannelKind::Music);
}

HSTREAM CreateStream(const char* path, DWORD flags) {
  std::FILE* file = rt::fopen(path, "rb");
  if (file == nullptr) return Fail<HSTREAM>(OpenFailureCode());
  using OpenError = nl::audio::Mp3Stream::OpenError;
  OpenError error = OpenError::None;
  auto stream = nl::audio::Mp3Stream::Open(file, (flags & BASS_MP3_SETPOS) != 0, error);
  // Tested before the null check, which would otherwise report a shortage of memory as a bad file
  // format.
  if (error == OpenError::OutOfMemory) return Fail<HSTREAM>(BASS_ERROR_MEM);
  if (stream == nullptr) return Fail<HSTREAM>(BASS_ERROR_FILEFORM);
  return AddChannel(std::move(stream), ChannelKind::Stream);
}

BOOL PlayChannel(DWORD handle, ChannelKind kind) {
  if (library == nullptr) return Fail<BOOL>(BASS_ERROR_INIT);
  try {
    // False means an unknown handle or one of the other kind, such as a music handle given to
    // BASS_StreamPlay. If starting the source throws, the mixer sets the slot back to idle before
    // the exception arrives here.
    if (!library->Play(handle, kind)) return Fail<BOOL>(BASS_ERROR_HANDLE);
  } catch (const std::bad_alloc&) {
    return Fail<BOOL>(BASS_ERROR_MEM);  // no room for the stream's ring
  }
  return Succeed<BOOL>(TRUE);
}

}  // namespace

BOOL BASS_Init(int device, DWORD, DWORD, HWND) {
  if (library != nullptr) return Fail<BOOL>(BASS_ERROR_ALREADY);
  if (device != 0 && device != -1) return Fail<BOOL>(BASS_ERROR_DEVICE);
  if (auto code = nl::diag::FaultFor("BASS_Init")) return Fail<BOOL>(*code);
  try {
    // The mixer stays local until the host has accepted it. If the output cannot be opened, it is
    // destroyed here, its feeder thread joined, and library remains null, so BASS_Init can be
    // tried again.
    auto mixer = std::make_unique<Mixer>();
    if (!nl::runtime::CurrentHost().OpenAudio(&Mixer::Pull, mixer.get())) {
      return Fail<BOOL>(BASS_ERROR_DRIVER);
    }
    // Moving the unique_ptr leaves the Mixer at the same address, so the pointer already given to
    // the host stays valid.
    library = std::move(mixer);
  } catch (const std::bad_alloc&) {
    return Fail<BOOL>(BASS_ERROR_MEM);
  }
  TraceCall("BASS_Init", 0);
  return Succeed<BOOL>(TRUE);
}

BOOL BASS_Start() {
  if (library == nullptr) return Fail<BOOL>(BASS_ERROR_INIT);
  library->SetRunning(true);
  return Succeed<BOOL>(TRUE);
}

BOOL BASS_Stop() {
  if (library == nullptr) return Fail<BOOL>(BASS_ERROR_INIT);
  // While stopped, the mixer returns before it touches any source, so channels keep their position
  // and a playing one still counts as playing.
  library->SetRunning(false);
  return Succeed<BOOL>(TRUE);
}

BOOL BASS_Free() {
  if (library == nullptr) return Fail<BOOL>(BASS_ERROR_INIT);
  // The host stops pulling first; then the feeder thread and the channels go.
  nl::runtime::CurrentHost().CloseAudio();
  // The mixer's destructor wakes the feeder and waits for it to finish. Serial numbers carry on
  // across mixers, so an old handle does not match a channel made after a later BASS_Init.
  library.reset();
  TraceCall("BASS_Free", 0);
  return Succeed<BOOL>(TRUE);
}

HMUSIC BASS_MusicLoad(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags) {
  // Rejected arguments return before the trace call, so they leave no audio event.
  if (auto code = CheckFileArguments(mem, file, offset, length)) return Fail<HMUSIC>(*code);
  auto path = static_cast<const char*>(file);
  HMUSIC handle = 0;
  try {
    handle = LoadMusic(path, flags);
  } catch (const std::bad_alloc&) {
    handle = Fail<HMUSIC>(BASS_ERROR_MEM);
  }
  TraceCall("BASS_MusicLoad", handle, path);
  return handle;
}

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags) {
  if (auto code = CheckFileArguments(mem, file, offset, length)) return Fail<HSTREAM>(*code);
  auto path = static_cast<const char*>(file);
  HSTREAM handle = 0;
  // An injected fault skips the file entirely but still reaches the trace call below.
  if (auto code = nl::diag::FaultFor("BASS_StreamCreateFile")) {
    handle = Fail<HSTREAM>(*code);
  } else {
    try {
      handle = CreateStream(path, flags);
    } catch (const std::bad_alloc&) {
      handle = Fail<HSTREAM>(BASS_ERROR_MEM);
    }
  }
  TraceCall("BASS_StreamCreateFile", handle, path);
  return handle;
}

int BASS_ErrorGetCode() {
  // Returned directly, not through Succeed, which would reset the code being read.
  return lastError;
}

BOOL BASS_MusicPlay(HMUSIC handle) {
  // The fault is asked for before the library is checked, so an injected code wins even when
  // BASS_Init has not run.
  const auto fault = nl::diag::FaultFor("BASS_MusicPlay");
  BOOL result = fault ? Fail<BOOL>(*fault) : PlayChannel(handle, ChannelKind::Music);
  TraceCall("BASS_MusicPlay", handle);
  return result;
}

BOOL BASS_StreamPlay(HSTREAM handle, BOOL, DWORD) {
  const auto fault = nl::diag::FaultFor("BASS_StreamPlay");
  BOOL result = fault ? Fail<BOOL>(*fault) : PlayChannel(handle, ChannelKind::Stream);
  TraceCall("BASS_StreamPlay", handle);
  // Failed plays are reported too, with played false.
  if (observer != nullptr) observer->StreamPlayed(handle, result != FALSE);
  return result;
}

DWORD BASS_ChannelIsActive(DWORD handle) {
  if (library == nullptr) return Fail<DWORD>(BASS_ERROR_INIT, BASS_ACTIVE_STOPPED);
  if (auto code = nl::diag::FaultFor("BASS_ChannelIsActive")) {
    return Fail<DWORD>(*code, BASS_ACTIVE_STOPPED);
  }
  // A poll may let time pass; the mix then catches up with it before the answer is read.
  nl::runtime::NotePoll();
  nl::runtime::CurrentHost().SyncAudio();
  bool playing = false;
  // The return value says whether the handle is known, and playing says whether it sounds. Both a
  // finished stream and an unknown handle answer BASS_ACTIVE_STOPPED; only the error code, BASS_OK
  // or BASS_ERROR_HANDLE, tells them apart.
  if (!library->IsPlaying(handle, playing)) {
    return Fail<DWORD>(BASS_ERROR_HANDLE, BASS_ACTIVE_STOPPED);
  }
  return Succeed<DWORD>(playing ? BASS_ACTIVE_PLAYING : BASS_ACTIVE_STOPPED);
}

void nl::audio::ObserveLibrary(LibraryObserver* newObserver) {
  observer = newObserver;
}

bool nl::audio::ChannelSounding(DWORD handle) {
  bool playing = false;
  // Reads the state as the last mix left it, without the host sync that BASS_ChannelIsActive does
  // first, so a stream's end shows only once it has been mixed.
  return library != nullptr && library->IsPlaying(handle, playing) && playing;
}
