// The card checker's findings: the errors of a show that did not play the card to its end (its
// message box), and the warnings of the measurements, for a card that plays, but not as its
// maker meant.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/bass.h"
#include "programs/card/card_check.h"
#include "programs/card/format_text.h"

namespace nl::card {
namespace {

// Turns the measurements of a card and the record of its play into findings. PlayFindings gives
// the errors; the picture, look, clip and music functions append warnings to a list that they
// share. FindingsOf puts the errors first and then the warnings, less those about a file that a
// message box already names. Boxes name files in UTF-8 and findings use the card's Windows-1252
// path, so FileOfUtf8 links the two.
const CardFile* FileOfUtf8(const std::string& utf8) {
  for (const CardFile& file : Card().files) {
    if (file.utf8 == utf8) return &file;
  }
  return nullptr;
}

// A box's text on one line.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return text;
}

// An empty file name marks a finding about the show as a whole.
void Add(std::vector<Finding>& findings, Severity severity, const std::string& file,
         const std::string& what) {
  findings.push_back({severity, file, what});
}

// The first three checks return at once, because size, key colour and edge mean nothing for a
// picture that did not decode. Past them each check stands alone, so one picture can collect
// several warnings.
void PictureFindings(const PictureReport& report, std::vector<Finding>& findings) {
  const CardFile& picture = report.picture;
  if (!report.found) {
    Add(findings, Severity::Warning, picture.path, "missing");
    return;
  }
  if (!report.unreadable.empty()) {
    Add(findings, Severity::Warning, picture.path, "cannot be read: " + report.unreadable);
    return;
  }
  if (!report.decoded) {
    Add(findings, Severity::Warning, picture.path, "does not decode (" + report.message + ")");
    return;
  }
  if (report.truncated) {
    Add(findings, Severity::Warning, picture.path,
        "ends before its end-of-image marker: the picture is cut off (grey below)");
  }
  if (!report.message.empty()) {
    Add(findings, Severity::Warning, picture.path, "the loader said: " + report.message);
  }
  // Only backgrounds are held to the screen's size; a sprite is judged by where it reaches and by
  // its look.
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
  // The sum is the first column past the picture: at x 341 a width of 299 reaches 640 and fits,
  // while 300 reaches 641 and warns.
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
    // Without a decoded size a picture can neither be compared nor serve as the model.
    if (!report.decoded) continue;
    // The first decoded frame of a look becomes the model, and try_emplace keeps it for the later
    // ones. Widths of 50, 50 and 52 report only the third; 52, 50 and 50 report both later frames,
    // though the first is the odd one.
    auto [it, inserted] = first.try_emplace(report.picture.look, &report);
    const PictureReport& model = *it->second;
    if (model.width == report.width && model.height == report.height) continue;
    Add(findings, Severity::Warning, report.picture.path,
        Format("%d x %d, unlike %s (%d x %d): the frames of one look are drawn as one figure",
               report.width, report.height, model.picture.path.c_str(), model.width, model.height));
  }
}

void ClipFindings(const SoundReport& report, std::vector<Finding>& findings) {
  if (!report.decoded) {
    // The first reason that holds is named: absent, then unreadable, then refused by the decoder.
    const std::string what =
        !report.found ? std::string("missing")
        : !report.unreadable.empty()
            ? "cannot be read: " + report.unreadable
            : Format("does not decode (audio library error %d)", report.errorCode);
    Add(findings, Severity::Warning, report.path, what);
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
    const std::string what = !music.found                ? std::string("missing")
                             : !music.unreadable.empty() ? "cannot be read: " + music.unreadable
                                                         : std::string("does not load");
    Add(findings, Severity::Warning, path, what + ": the show plays without music");
    return;
  }
  if (!music.playsOn) {
    Add(findings, Severity::Warning, path, "stops instead of looping");
  }
  if (music.quietestWindow <= kMusicGapLevel) {
    Add(findings, Severity::Warning, path, "a silent gap in the music or at its loop");
  }
  // The large start value stands for no voice measured. Voices with RMS 0.12, 0.08 and 0.20 give
  // 0.08; without a decoded voice the comparison below is skipped.
  double quietestVoice = 1e9;
  for (const SoundReport& clip : report.clips) {
    const CardFile* file = Card().File(clip.path);
    // The closing song is a clip too, but it does not count as a voice, nor does a path the card
    // does not list.
    const bool voice = file != nullptr && file->kind == FileKind::Voice;
    if (clip.decoded && voice) quietestVoice = std::min(quietestVoice, clip.rms);
  }
  if (quietestVoice < 1e9 && music.rms >= quietestVoice * kMusicUnderVoices) {
    Add(findings, Severity::Warning, path,
        Format("as loud as the voices (RMS %.3f against the quietest voice's %.3f)", music.rms,
               quietestVoice));
  }
}

// What the show did: the boxes that stopped it, or why it did not play to its end.
void PlayFindings(const ShowPlay& play, std::vector<Finding>& findings) {
  for (const ShowBox& box : play.boxes) {
    // A file the card does not list keeps the name the box gave.
    const CardFile* file = FileOfUtf8(box.file);
    Add(findings, Severity::Error, file != nullptr ? file->path : box.file,
        "the show stops with a message box \"" + box.caption + "\": " + OneLine(box.text));
  }
  // The time limit is blamed only when neither a box nor a problem explains why the show did not
  // end.
  if (!play.problem.empty()) {
    Add(findings, Severity::Error, "", play.problem);
  } else if (play.boxes.empty() && !play.ended) {
    Add(findings, Severity::Error, "",
        Format("the show had not ended after %.0f minutes", kShowLimitMs / 60000));
  }
}

// True when a box of the show was shown while `file` was being opened.
bool StoppedTheShow(const ShowPlay& play, const std::string& file) {
  // Boxes are matched through the card's list, so one that names an unlisted file holds back no
  // warning.
  for (const ShowBox& box : play.boxes) {
    const CardFile* boxFile = FileOfUtf8(box.file);
    if (boxFile != nullptr && boxFile->path == file) return true;
  }
  return false;
}

}  // namespace

// Needs only the measured files, not a play of the show. Looks are compared after the single
// pictures, since that check needs the whole list.
std::vector<Finding> FileFindingsOf(const std::vector<PictureReport>& pictures,
                                    const std::vector<SoundReport>& clips) {
  std::vector<Finding> warnings;
  for (const PictureReport& picture : pictures) PictureFindings(picture, warnings);
  LookFindings(pictures, warnings);
  for (const SoundReport& clip : clips) ClipFindings(clip, warnings);
  return warnings;
}

std::vector<Finding> FindingsOf(const CardReport& report) {
  std::vector<Finding> findings;
  PlayFindings(report.play, findings);
  // Gathered apart from the errors so they can be filtered: a missing picture that raised a box
  // appears once, as an error, and not again as a warning.
  std::vector<Finding> warnings = FileFindingsOf(report.pictures, report.clips);
  MusicFindings(report, warnings);
  for (Finding& warning : warnings) {
    if (!StoppedTheShow(report.play, warning.file)) findings.push_back(std::move(warning));
  }
  // These carry no file name to match against a box, so they skip the filter.
  for (const std::string& warning : report.captions.warnings) {
    findings.push_back({Severity::Warning, "", warning});
  }
  return findings;
}

// Reads the stored findings, so it is false while that list is empty; warnings alone do not count.
bool CardReport::HasErrors() const {
  for (const Finding& finding : findings) {
    if (finding.severity == Severity::Error) return true;
  }
  return false;
}

}  // namespace nl::card
