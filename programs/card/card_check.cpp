// The card checker: each file through the loaders and the audio library the show uses, on a host
// of its own, in the card's folder.
#include "programs/card/card_check.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/bitmap.h"
#include "engine/display.h"
#include "engine/error.h"
#include "platform/audio/bass.h"
#include "platform/runtime/installed_host.h"
#include "platform/runtime/runtime.h"
#include "programs/card/check_host.h"
#include "programs/card/picture_measure.h"
#include "programs/card/sound_meter.h"

namespace nl::card {
namespace {

// Measures a card's files by running them through the show's picture loaders and the BASS library
// on a private host. The constructor changes process-wide state (the working directory, the
// installed host, the global directDraw, the audio library) and the destructor restores or removes
// it. Each check fills a plain report struct and returns at the first failure, so fields not
// reached keep their defaults. PlayThrough pulls sound block by block from the host's mixer into a
// meter until the channel stops or a limit is reached. All runs every check and derives the
// findings last, from the filled report.
constexpr std::uint32_t kBlockFrames = 441;        // 10 ms: a clip's length to the block
constexpr std::uint32_t kMusicBlockFrames = 4410;  // 0.1 s: the window of a gap in the music

// Only a lower-case ".jpg" counts; any other name goes to the PNG loader and skips the
// end-of-image test.
bool IsJpeg(const char* path) {
  return std::string_view(path).ends_with(".jpg");
}

// The error_code overload turns a failed lookup into false instead of an exception, since a check
// must not throw.
bool Found(const char* windowsPath) {
  std::error_code error;
  return std::filesystem::is_regular_file(rt::ResolveWindowsPath(windowsPath), error);
}

// Why a file that is there cannot be read (the system's words), or "".
std::string Unreadable(const char* windowsPath) {
  // Opening for reading is the whole test; errno is taken straight after the failure, before
  // another call can overwrite it.
  std::FILE* file = rt::fopen(windowsPath, "rb");
  if (file == nullptr) return std::strerror(errno);
  rt::fclose(file);
  return "";
}

// A JPEG file ends with the end-of-image marker; one that was cut short decodes with grey rows.
bool EndsBeforeJpegEnd(const char* windowsPath) {
  std::FILE* file = rt::fopen(windowsPath, "rb");
  if (file == nullptr) return false;
  unsigned char tail[2] = {};
  // The seek fails on a file shorter than two bytes, which then counts as cut short.
  const bool whole = std::fseek(file, -2, SEEK_END) == 0 && std::fread(tail, 1, 2, file) == 2 &&
                     tail[0] == 0xFF && tail[1] == 0xD9;
  rt::fclose(file);
  return !whole;
}

// The picture decoded onto a surface of its own by the loader the show uses for it; no surface
// when it does not decode, with the loader's message.
struct Loaded {
  QN_CBitmap bitmap;
  std::string message;
};

// A failure shows itself as a thrown QN_Error, as a message box the host collected, or both. The
// caller judges success by whether a surface exists, not by the message.
void Load(const char* path, Loaded& loaded, CheckHost& host) {
  try {
    if (IsJpeg(path)) {
      loaded.bitmap.CreateSurfaceFromJPG(path);
    } else {
      loaded.bitmap.CreateSurfaceFromPNG(path);
    }
  } catch (const QN_Error& error) {
    loaded.message = error.message;
  }
  const std::string boxes = host.TakeBoxes();
  if (!boxes.empty())
    loaded.message = loaded.message.empty() ? boxes : boxes + "; " + loaded.message;
}

// Plays a channel to its end, or for `limitSeconds`, through `meter`; true when it ended.
bool PlayThrough(CheckHost& host, DWORD channel, double limitSeconds, std::uint32_t blockFrames,
                 SoundMeter& meter) {
  // Two channel samples for each frame: 441 frames need 882 floats.
  std::vector<float> block(std::size_t{blockFrames} * 2);
  while (BASS_ChannelIsActive(channel) == BASS_ACTIVE_PLAYING) {
    // Tested before a block is mixed, so play overruns the limit by less than one block. A channel
    // that stops within the last block still counts as ended, because its state is looked at
    // first.
    if (meter.Seconds() >= limitSeconds) return false;
    host.Mix(block.data(), blockFrames);
    meter.Add(block.data(), blockFrames);
  }
  return true;
}

}  // namespace

struct CardChecker::World {
  CheckHost host;
  std::filesystem::path previousDir;
  IDirectDraw7* previousDirectDraw = nullptr;
  bool audio = false;
};

CardChecker::CardChecker(const std::filesystem::path& dir)
    : world_(std::make_unique<World>()), dir_(std::filesystem::absolute(dir)) {
  world_->previousDir = std::filesystem::current_path();
  // Throws for a folder that cannot be entered. Nothing global has changed by then, which matters
  // because the destructor does not run when the constructor throws.
  std::filesystem::current_path(dir_);
  nl::runtime::InstallHost(&world_->host);
  world_->previousDirectDraw = directDraw;
  directDraw = nullptr;
  DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&directDraw), IID_IDirectDraw7, nullptr);
  // BASS device 0 is the one without sound output, so a check is silent. The result tells the
  // destructor whether there is a library to free.
  world_->audio = BASS_Init(0, 44100, BASS_DEVICE_NOSYNC, nullptr);
}

// Audio and DirectDraw go while the host is still installed, then the host, then the working
// directory. If the previous folder has vanished the error is ignored, since a destructor must not
// throw.
CardChecker::~CardChecker() {
  if (world_->audio) BASS_Free();
  if (directDraw) directDraw->Release();
  directDraw = world_->previousDirectDraw;
  nl::runtime::InstallHost(nullptr);
  std::error_code ignored;
  std::filesystem::current_path(world_->previousDir, ignored);
}

PictureReport CardChecker::Picture(const CardFile& picture) {
  PictureReport report;
  report.picture = picture;
  report.found = Found(picture.path.c_str());
  if (!report.found) return report;
  report.unreadable = Unreadable(picture.path.c_str());
  if (!report.unreadable.empty()) return report;
  Loaded loaded;
  Load(picture.path.c_str(), loaded, world_->host);
  report.message = loaded.message;
  report.decoded = loaded.bitmap.surface != nullptr;
  if (!report.decoded) {
    // A load can end with no surface, no exception and no box; the report still needs a reason.
    if (report.message.empty()) report.message = "our PNG loader reads no picture from it";
    return report;
  }
  report.truncated = IsJpeg(picture.path.c_str()) && EndsBeforeJpegEnd(picture.path.c_str());
  const ddraw::PixelView view = ddraw::ViewPixels(loaded.bitmap.surface);
  report.width = view.width;
  report.height = view.height;
  if (picture.kind == FileKind::Keyed) {
    const KeyCount count = CountKey(view);
    report.keyPixels = count.keyPixels;
    report.nearKeyPixels = count.nearKeyPixels;
    report.fringePixels = count.fringePixels;
    report.fringeX = count.firstX;
    report.fringeY = count.firstY;
  }
  return report;
}

// Leaves edgeDifference at -1, meaning not compared, unless the picture is unkeyed and both it and
// the one under it decode. Both are loaded afresh because a report keeps no surface.
void CardChecker::CompareWithPictureUnder(PictureReport& patch) {
  const CardFile& picture = patch.picture;
  const bool unkeyed = picture.kind == FileKind::Unkeyed;
  if (!patch.decoded || !unkeyed || !Found(picture.over.c_str())) return;
  Loaded under, over;
  Load(picture.over.c_str(), under, world_->host);
  Load(picture.path.c_str(), over, world_->host);
  if (under.bitmap.surface == nullptr || over.bitmap.surface == nullptr) return;
  patch.edgeDifference =
      EdgeDifference(ddraw::ViewPixels(over.bitmap.surface),
                     ddraw::ViewPixels(under.bitmap.surface), picture.x, picture.y);
}

SoundReport CardChecker::Clip(const char* path) {
  SoundReport report;
  report.path = path;
  report.found = Found(path);
  // Opened even when the file was not found, so that the report carries the library's error code
  // too.
  const HSTREAM clip = BASS_StreamCreateFile(FALSE, path, 0, 0, BASS_MP3_SETPOS);
  if (clip == 0) {
    report.errorCode = BASS_ErrorGetCode();
    if (report.found) report.unreadable = Unreadable(path);
    return report;
  }
  report.decoded = true;
  SoundMeter meter(kAudible);
  BASS_StreamPlay(clip, FALSE, 0);
  report.ended = PlayThrough(world_->host, clip, kClipLimitSeconds, kBlockFrames, meter);
  report.seconds = meter.Seconds();
  report.leadSilence = meter.LeadSilence();
  report.tailSilence = meter.TailSilence();
  report.peak = meter.Peak();
  report.rms = meter.Rms();
  return report;
}

// Plays the music twice: once without looping to time a single pass, then looping to see that it
// goes on and how quiet it gets.
MusicReport CardChecker::Music(double loopSeconds) {
  MusicReport report;
  const char* path = Card().First(FileKind::Music).path.c_str();
  report.found = Found(path);
  const HMUSIC once = BASS_MusicLoad(FALSE, path, 0, 0, BASS_MUSIC_RAMP);
  if (once == 0) {
    report.errorCode = BASS_ErrorGetCode();
    if (report.found) report.unreadable = Unreadable(path);
    return report;
  }
  report.loaded = true;
  SoundMeter pass(kAudible);
  BASS_MusicPlay(once);
  const bool ends = PlayThrough(world_->host, once, kMusicLimitSeconds, kMusicBlockFrames, pass);
  report.seconds = ends ? pass.Seconds() : 0;

  // As the show plays it: looping, with volume ramps, past the end of a pass.
  const HMUSIC looping = BASS_MusicLoad(FALSE, path, 0, 0, BASS_MUSIC_RAMP | BASS_MUSIC_LOOP);
  if (looping == 0) return report;
  SoundMeter looped(kAudible);
  BASS_MusicPlay(looping);
  // With the default of 100 s, a pass of 60 s is looped for 100 s and one of 130 s for 135 s, so
  // the seam between passes is heard. An unknown length (0) leaves the caller's figure in force.
  const double limit = std::max(loopSeconds, report.seconds + 5);
  // Reaching the limit is the good outcome here, hence the negation.
  report.playsOn = !PlayThrough(world_->host, looping, limit, kMusicBlockFrames, looped);
  report.loopedSeconds = looped.Seconds();
  report.quietestWindow = looped.QuietestBlock();
  report.rms = looped.Rms();
  return report;
}

CardReport CardChecker::All(const ShowPlay& play) {
  CardReport report;
  report.dir = dir_;
  report.play = play;
  for (const CardFile& picture : Card().Pictures()) {
    report.pictures.push_back(Picture(picture));
    // Needs the `decoded` flag that Picture has just set in this report.
    CompareWithPictureUnder(report.pictures.back());
  }
  for (const CardFile& clip : Card().ClipsInPlayOrder())
    report.clips.push_back(Clip(clip.path.c_str()));
  report.music = Music();
  report.beats = BeatsOf(play);
  for (const Beat& beat : report.beats) report.showMs += beat.ms;
  report.greeting = GreetingOf(dir_);
  report.captions = CaptionsOf(dir_);
  // Must stay last: it reads the measurements, beats, greeting and captions gathered above.
  report.findings = FindingsOf(report);
  return report;
}

}  // namespace nl::card
