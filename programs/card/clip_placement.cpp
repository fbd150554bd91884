// A made clip written into the card and reported.
#include "programs/card/clip_placement.h"

#include <cstdio>
#include <string>

#include "programs/card/card_check.h"
#include "programs/card/card_file_names.h"
#include "programs/card/card_file_replacement.h"
#include "programs/card/changed_files_check.h"
#include "programs/card/show_play.h"
#include "programs/common/interruption.h"

namespace nl::card {
namespace {

// How long a beat can sensibly be: a line of the conversation, the closing song.
constexpr double kVoiceLimitSeconds = 20;
constexpr double kSongLimitSeconds = 60;

// PlaceClip calls this only before and after the replacement, not between Stage and Commit.
void EndIfInterrupted() {
  if (programs::InterruptingSignal() != 0) programs::EndBySignal(programs::InterruptingSignal());
}

std::string ClipNames() {
  std::string names;
  for (const CardFile& clip : Card().ClipsInPlayOrder()) {
    names += names.empty() ? "" : ", ";
    names += clip.InFolder().stem().string();
  }
  return names;
}

// A sound that is too long gets its own message with the limit; any other problem is already
// worded in imported.problem.
void SayWhyNot(const CardFile& clip, const ImportedSound& imported, const std::string& source) {
  if (!imported.tooLong) {
    std::fprintf(stderr, "nopalum-card: %s: %s; %s was not changed\n", source.c_str(),
                 imported.problem.c_str(), clip.InFolder().c_str());
    return;
  }
  const char* what = clip.kind == FileKind::Song ? "the song" : "a voice";
  // With lastsMore set, the seconds are only a lower bound. Otherwise they are the length without
  // the silence at the ends, so 25 s for a voice is reported against its limit of 20 s.
  const char* measure = imported.lastsMore ? "more than" : "without the silence at its ends,";
  std::fprintf(stderr,
               "nopalum-card: %s: its sound lasts %s %.1f s; %s can last at most %.0f s. %s was "
               "not changed\n",
               source.c_str(), measure, imported.seconds, what, ClipLimitSeconds(clip),
               clip.InFolder().c_str());
}

// The show's length with the card as it is now, and what the checker says of the clip.
void ReportChange(const std::filesystem::path& card, const CardFile& clip) {
  // Plays the card from its folder again, so this must come after the commit to measure the new
  // clip.
  const ShowPlay play = PlayShow(card);
  if (play.PlaysThrough()) {
    double showMs = 0;
    for (const Beat& beat : BeatsOf(play)) showMs += beat.ms;
    std::printf("The show now lasts %.1f s.\n", showMs / 1000);
  } else {
    std::printf("The show does not play to its end: nopalum-card check %s tells why.\n",
                card.c_str());
  }
  std::fputs(CheckedChangedFiles(card, {clip}).c_str(), stdout);
}

}  // namespace

// Returns null after telling the user which names exist, so the caller need not print anything
// more.
const CardFile* ClipToReplace(const std::string& name) {
  const std::vector<CardFile> named = CardFilesNamed(name);
  // The pointer is taken from the card's own list, because named is gone when the function
  // returns. A name that fits several files is refused like an unknown one.
  const CardFile* clip =
      named.size() == 1 && named[0].IsClip() ? Card().File(named[0].path) : nullptr;
  if (clip == nullptr) {
    std::fprintf(stderr, "nopalum-card: no clip is named %s; the clips are %s\n", name.c_str(),
                 ClipNames().c_str());
  }
  return clip;
}

double ClipLimitSeconds(const CardFile& clip) {
  return clip.kind == FileKind::Song ? kSongLimitSeconds : kVoiceLimitSeconds;
}

SoundForm ClipForm(const CardFile& clip) {
  return {clip.channels, clip.rate};
}

int PlaceClip(const std::filesystem::path& card, const CardFile& clip,
              const ImportedSound& imported, const std::string& source) {
  // Stops here while the card is still untouched.
  EndIfInterrupted();
  if (!imported.problem.empty()) {
    SayWhyNot(clip, imported, source);
    return 1;
  }
  std::string problem;
  // Declared outside the block because the replacement, which knows the path, ends with it.
  std::filesystem::path kept;
  {
    CardFileReplacement replacement(card);
    const std::string name = clip.InFolder().string();
    problem = replacement.Stage(name, imported.mp3);
    // Commit runs only if staging went well, and either failure leads to the same message below.
    if (problem.empty()) problem = replacement.Commit();
    if (problem.empty() && !replacement.PlacedFiles().empty())
      kept = replacement.PlacedFiles().front().kept;
  }
  EndIfInterrupted();
  if (!problem.empty()) {
    std::fprintf(stderr, "nopalum-card: %s; the card was not changed\n", problem.c_str());
    return 1;
  }
  std::printf("%s now lasts %.2f s (from %s, at %.1f LUFS, brought to %.1f LUFS).\n",
              clip.InFolder().c_str(), imported.seconds, source.c_str(), imported.loudness,
              kClipLoudness);
  if (!kept.empty()) std::printf("The clip it replaces is kept in %s.\n", kept.c_str());
  // Sends out the lines above before the show is played again, so they are seen even if that takes
  // long or fails.
  std::fflush(stdout);
  ReportChange(card, clip);
  // The clip is in place, so this is a success even if ReportChange told of a show that stops
  // early.
  return 0;
}

}  // namespace nl::card
