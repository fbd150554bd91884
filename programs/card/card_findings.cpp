// What the card checker's measurements mean for the show: the errors that stop it with a box, and
// the warnings of a card that plays, but not as its maker meant.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/bass.h"
#include "programs/card/card_check.h"
#include "programs/card/format_text.h"

namespace nl::card {
namespace {

void Add(std::vector<Finding>& findings, Severity severity, const std::string& file,
         const std::string& what) {
  findings.push_back({severity, file, what});
}

void PictureFindings(const PictureReport& report, std::vector<Finding>& findings) {
  const CardFile& picture = report.picture;
  if (!report.found) {
    Add(findings, Severity::Error, picture.path, "missing: the show stops with an error box");
    return;
  }
  if (!report.decoded) {
    Add(findings, Severity::Error, picture.path,
        "does not decode (" + report.message + "): the show stops with an error box");
    return;
  }
  if (report.truncated) {
    Add(findings, Severity::Warning, picture.path,
        "ends before its end-of-image marker: the picture is cut off (grey below)");
  }
  if (!report.message.empty()) {
    Add(findings, Severity::Warning, picture.path, "the loader said: " + report.message);
  }
  if (picture.kind == FileKind::Background &&
      (report.width != kScreenWidth || report.height != kScreenHeight)) {
    Add(findings, Severity::Warning, picture.path,
        Format("%d x %d: stretched to fill the 640 x 480 screen", report.width, report.height));
  }
  if (picture.kind == FileKind::Keyed && report.keyPixels == 0) {
    Add(findings, Severity::Warning, picture.path,
        "no pixel of the key colour 0xFF00FF: nothing of it is transparent");
  }
  if (report.fringePixels > 0) {
    Add(findings, Severity::Warning, picture.path,
        Format("%d near-magenta pixels next to the key colour, the first at (%d, %d): a pink "
               "fringe",
               report.fringePixels, report.fringeX, report.fringeY));
  }
  if (picture.placed &&
      (picture.x + report.width > kScreenWidth || picture.y + report.height > kScreenHeight)) {
    Add(findings, Severity::Warning, picture.path,
        Format("drawn at (%d, %d), it reaches (%d, %d), past the 640 x 480 screen", picture.x,
               picture.y, picture.x + report.width, picture.y + report.height));
  }
  if (report.edgeDifference > kEdgeTolerance) {
    Add(findings, Severity::Warning, picture.path,
        Format("its edge differs from %s under it at (%d, %d) by up to %d: a box shows around it",
               picture.over.c_str(), picture.x, picture.y, report.edgeDifference));
  }
}

// Every frame of a look must have the size of its first frame.
void LookFindings(const std::vector<PictureReport>& pictures, std::vector<Finding>& findings) {
  std::map<std::string, const PictureReport*> first;
  for (const PictureReport& report : pictures) {
    if (!report.decoded) continue;
    auto [it, inserted] = first.try_emplace(report.picture.look, &report);
    const PictureReport& model = *it->second;
    if (model.width == report.width && model.height == report.height) continue;
    Add(findings, Severity::Error, report.picture.path,
        Format("%d x %d, unlike %s (%d x %d): the frames of one sprite share one size",
               report.width, report.height, model.picture.path.c_str(), model.width, model.height));
  }
}

// The sound bank stops the show only when the first clip it opens fails to open or runs out of
// memory.
bool StopsTheShow(const SoundReport& report) {
  const std::vector<CardFile> voices = Card().OfKind(FileKind::Voice);
  return !voices.empty() && report.path == voices.front().path &&
         (report.errorCode == BASS_ERROR_FILEOPEN || report.errorCode == BASS_ERROR_MEM);
}

// What the show does about a clip that did not open.
const char* OutcomeOfUnopenedClip(const SoundReport& report) {
  if (!StopsTheShow(report)) return "its beat passes without a frame";
  switch (report.errorCode) {
    case BASS_ERROR_MEM:
      return "the show stops with \"POUET!2\"";
    default:
      return "the show stops with \"POUET!1\"";
  }
}

void ClipFindings(const SoundReport& report, std::vector<Finding>& findings) {
  if (!report.decoded) {
    const std::string what =
        report.found ? Format("does not decode (audio library error %d)", report.errorCode)
                     : std::string("missing");
    Add(findings, StopsTheShow(report) ? Severity::Error : Severity::Warning, report.path,
        what + ": " + OutcomeOfUnopenedClip(report));
    return;
  }
  if (!report.ended) {
    Add(findings, Severity::Warning, report.path,
        Format("still playing after %.0f s: its beat would hardly end", kClipLimitSeconds));
  }
  if (report.leadSilence > kLeadSilenceLimit) {
    Add(findings, Severity::Warning, report.path,
        Format("%.2f s of silence before the sound: the picture holds still", report.leadSilence));
  }
  if (report.tailSilence > kTailSilenceLimit) {
    Add(findings, Severity::Warning, report.path,
        Format("%.2f s of silence after the sound: the picture holds still", report.tailSilence));
  }
  if (report.peak <= kAudiblePeak) {
    Add(findings, Severity::Warning, report.path,
        Format("hardly audible (peak %.2f)", report.peak));
  }
}

void MusicFindings(const CardReport& report, std::vector<Finding>& findings) {
  const MusicReport& music = report.music;
  const std::string& path = Card().First(FileKind::Music).path;
  if (!music.loaded) {
    Add(findings, Severity::Warning, path,
        std::string(music.found ? "does not load" : "missing") + ": the show plays without music");
    return;
  }
  if (!music.playsOn) {
    Add(findings, Severity::Warning, path, "stops instead of looping");
  }
  if (music.quietestWindow <= kMusicGapLevel) {
    Add(findings, Severity::Warning, path, "a silent gap in the music or at its loop");
  }
  double quietestVoice = 1e9;
  for (const SoundReport& clip : report.clips) {
    const CardFile* file = Card().File(clip.path);
    const bool voice = file != nullptr && file->kind == FileKind::Voice;
    if (clip.decoded && voice) quietestVoice = std::min(quietestVoice, clip.rms);
  }
  if (quietestVoice < 1e9 && music.rms >= quietestVoice * kMusicUnderVoices) {
    Add(findings, Severity::Warning, path,
        Format("as loud as the voices (RMS %.3f against the quietest voice's %.3f)", music.rms,
               quietestVoice));
  }
}

}  // namespace

std::vector<Finding> FindingsOf(const CardReport& report) {
  std::vector<Finding> findings;
  for (const PictureReport& picture : report.pictures) PictureFindings(picture, findings);
  LookFindings(report.pictures, findings);
  for (const SoundReport& clip : report.clips) ClipFindings(clip, findings);
  MusicFindings(report, findings);
  return findings;
}

bool CardReport::HasErrors() const {
  for (const Finding& finding : findings) {
    if (finding.severity == Severity::Error) return true;
  }
  return false;
}

}  // namespace nl::card
