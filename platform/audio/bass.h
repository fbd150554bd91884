// The audio library, as the system calls it: a mixer at 44100 Hz stereo that plays one XM music
// module (libopenmpt) and MP3 streams (libmpg123) on the host's sound output.
//
// Contract:
// - Handles are unique unsigned 32-bit values; 0 means none. A handle is never reused.
// - BASS_ErrorGetCode is per thread: the code of the latest call on this thread, 0 after a
//   success; reading it does not change it.
// - BASS_ChannelIsActive is exactly BASS_ACTIVE_PLAYING (1) from BASS_StreamPlay until the
//   stream's last sample has been mixed, then BASS_ACTIVE_STOPPED (0); 0 for handle 0 or an
//   unknown handle. A poll follows the poll rule of platform/host/host.h.
// - All operations are for the program's thread; the host's sound thread only pulls the mixer.
// - BASS_Init opens the host's output at 44100 Hz stereo, running; BASS_Stop pauses every channel
//   and BASS_Start resumes them. BASS_Free frees the music, every stream and the output; a call
//   when not initialised fails with BASS_ERROR_INIT and does nothing else.
// - Files are opened with rt::fopen (Windows paths, Windows-1252 names); only files are read
//   (mem = FALSE), from offset 0 to their end (offset = length = 0).
// - BASS_MusicPlay and BASS_StreamPlay play the channel from its start, also when it plays already.
// - At most 64 channels (music and streams) live at once; beyond that BASS_ERROR_NOCHAN.
// - Trace: BASS_Init, BASS_MusicLoad, BASS_StreamCreateFile, BASS_MusicPlay, BASS_StreamPlay and
//   BASS_Free write an "audio" event {op, handle, error, file (the path as given)}.
// - Faults: BASS_Init, BASS_MusicLoad, BASS_MusicPlay, BASS_StreamCreateFile, BASS_StreamPlay
//   and BASS_ChannelIsActive fail with the injected error code (BASS_ChannelIsActive answering
//   BASS_ACTIVE_STOPPED).
// - Watching (nl::audio below) is for the program that hosts the show, never for the show: it
//   sees streams played, and asks whether a channel sounds without letting time pass.
#pragma once

#include "platform/win32/win32_types.h"

using HMUSIC = DWORD;
using HSTREAM = DWORD;
using HCHANNEL = DWORD;

// BASS_Init flags
constexpr DWORD BASS_DEVICE_NOSYNC = 16;
// BASS_MusicLoad flags
constexpr DWORD BASS_MUSIC_RAMP = 1;
constexpr DWORD BASS_MUSIC_LOOP = 4;
// BASS_StreamCreateFile flags
constexpr DWORD BASS_MP3_SETPOS = 0x20000;
// BASS_ChannelIsActive results
constexpr DWORD BASS_ACTIVE_STOPPED = 0;
constexpr DWORD BASS_ACTIVE_PLAYING = 1;

// Error codes
constexpr int BASS_OK = 0;
constexpr int BASS_ERROR_MEM = 1;        // out of memory
constexpr int BASS_ERROR_FILEOPEN = 2;   // the file could not be opened
constexpr int BASS_ERROR_DRIVER = 3;     // no usable sound device
constexpr int BASS_ERROR_HANDLE = 5;     // not a valid handle
constexpr int BASS_ERROR_INIT = 8;       // BASS_Init has not succeeded
constexpr int BASS_ERROR_ALREADY = 14;   // already initialised
constexpr int BASS_ERROR_NOCHAN = 18;    // every channel slot is taken
constexpr int BASS_ERROR_ILLPARAM = 20;  // a parameter the library does not take (memory, offsets)
constexpr int BASS_ERROR_DEVICE = 23;    // a device number other than the default output (0 or -1)
constexpr int BASS_ERROR_FILEFORM = 41;  // the file is not audio the library can play

BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND win);
BOOL BASS_Start();
BOOL BASS_Stop();
BOOL BASS_Free();
HMUSIC BASS_MusicLoad(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags);
HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags);
int BASS_ErrorGetCode();
BOOL BASS_MusicPlay(HMUSIC handle);
BOOL BASS_StreamPlay(HSTREAM handle, BOOL flush, DWORD flags);
DWORD BASS_ChannelIsActive(DWORD handle);

namespace nl::audio {

// Told after every BASS_StreamPlay: the handle as given and whether it plays now. One at a time;
// null: none.
class LibraryObserver {
 public:
  virtual ~LibraryObserver() = default;
  virtual void StreamPlayed(DWORD handle, bool played) = 0;
};
void ObserveLibrary(LibraryObserver* observer);

// Whether the channel still sounds: no poll, no time passes, no error code changes. False before
// BASS_Init, after BASS_Free and for an unknown handle.
bool ChannelSounding(DWORD handle);

}  // namespace nl::audio
