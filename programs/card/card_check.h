// The card checker: every file of a card through our own loaders and audio library, measured
// against what the show expects (warnings), and what the real show did with the card when it
// played it (show_play.h): the message box that stopped it, the length of each beat.
//
// Contract: CardChecker makes the card's folder (an existing folder, else the constructor throws
// std::filesystem::filesystem_error) the working directory and installs its own host,
// DirectDraw object and audio library for its lifetime (one at a time per process; nothing else
// may have a host installed meanwhile); the destructor puts the previous working directory back
// and uninstalls them. Times are in seconds unless named ms. A check never throws: a file that
// is missing or does not decode is reported, with the message our loaders gave.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "programs/card/card_description.h"
#include "programs/card/show_play.h"
#include "programs/greeting/greeting_file.h"

namespace nl::card {

// Error: the show stopped with a message box, or did not play to its end. Warning: it plays, but
// not as its maker meant.
enum class Severity { Warning, Error };

struct Finding {
  Severity severity;
  std::string file;  // the Windows path the show opens, or "" for the card as a whole
  std::string what;  // a short sentence
};

struct PictureReport {
  CardFile picture;
  bool found = false;
  bool decoded = false;
  std::string unreadable;  // why a file that is there cannot be read, or ""
  std::string message;     // the loader's message or box when it failed
  bool truncated = false;  // a JPEG without its end-of-image marker: decoded, cut short
  int width = 0, height = 0;
  int keyPixels = 0;               // pixels of the exact key colour 0xFF00FF
  int nearKeyPixels = 0;           // near-magenta pixels that are not the key, anywhere
  int fringePixels = 0;            // those of them next to a key pixel
  int fringeX = -1, fringeY = -1;  // the first fringe pixel (else near-key), rows top to bottom
  int edgeDifference = -1;         // unkeyed pictures: the largest step from the one under, 0..255
};

struct SoundReport {
  std::string path;
  bool found = false;
  bool decoded = false;
  std::string unreadable;  // why a file that is there cannot be read, or ""
  int errorCode = 0;       // the audio library's error when it did not open
  bool ended = true;       // stopped by itself within the time allowed
  double seconds = 0;      // how long it plays
  double leadSilence = 0;  // before the first audible sample
  double tailSilence = 0;  // after the last audible sample
  double peak = 0;         // 0..1
  double rms = 0;
};

struct MusicReport {
  bool found = false;
  bool loaded = false;
  std::string unreadable;  // why a file that is there cannot be read, or ""
  int errorCode = 0;
  double seconds = 0;         // one pass, without looping; 0 when it never stops
  double loopedSeconds = 0;   // how long it was played looping, as the show plays it
  bool playsOn = false;       // still playing after that
  double quietestWindow = 0;  // RMS of the quietest 0.1 s while looping (a gap is ~0)
  double rms = 0;
};

// The greeting the card carries (greeting_file.h); the show reads neither of its files.
struct GreetingReport {
  bool background = false;  // Greeting/background.jpg is there
  bool found = false;       // Greeting/greeting.txt is there
  std::string unreadable;   // why the greeting file that is there cannot be read, or ""
  greeting::GreetingTexts texts;
  std::vector<std::string> problems;  // the lines of the file that were left out
};

// The card's captions (caption_file.h); the show reads none of them.
struct CaptionsReport {
  std::vector<std::string> languages;  // the tags of the caption files read
  std::vector<std::string> warnings;   // each line or file left out, and each clip without one
};

struct Beat {
  int number;
  std::string endsWhen;  // "clock", "frames", "clip" or "never"
  std::string clip;      // the cue (Windows-1252), or ""
  bool reached;          // false after the show stopped
  double ms;             // how long it lasted; the last beat: how long its song played
};

struct CardReport {
  std::filesystem::path dir;
  std::vector<PictureReport> pictures;
  std::vector<SoundReport> clips;  // in the order the beats play them, the song last
  MusicReport music;
  ShowPlay play;
  std::vector<Beat> beats;
  double showMs = 0;  // the beats reached, to the end of the closing song
  GreetingReport greeting;
  CaptionsReport captions;
  std::vector<Finding> findings;

  bool HasErrors() const;
  // 0: the show played the card to its end (warnings allowed); 1: it did not.
  int ExitCode() const { return HasErrors() ? 1 : 0; }
};

// What counts as a fault; the defaults are what the default card is made to.
inline constexpr int kEdgeTolerance = 6;           // eyes patch against the kitchen, per channel
inline constexpr double kLeadSilenceLimit = 0.15;  // seconds before a clip's sound starts
inline constexpr double kTailSilenceLimit = 0.25;  // seconds after it ends
inline constexpr double kAudible = 0.02;           // sample level that counts as sound
inline constexpr double kAudiblePeak = 0.3;        // a clip peaking at or below is hardly audible
inline constexpr double kMusicGapLevel = 0.002;    // RMS of a 0.1 s window at or below: a gap
inline constexpr double kMusicUnderVoices = 0.6;   // music under this share of the quietest voice
inline constexpr double kClipLimitSeconds = 120;   // a clip still playing then never ends
inline constexpr double kMusicLimitSeconds = 600;

class CardChecker {
 public:
  explicit CardChecker(const std::filesystem::path& dir);
  ~CardChecker();
  CardChecker(const CardChecker&) = delete;
  CardChecker& operator=(const CardChecker&) = delete;

  PictureReport Picture(const CardFile& picture);
  // An unkeyed picture's edges against the picture it lies on, at its (x, y), filled into its
  // report.
  void CompareWithPictureUnder(PictureReport& patch);
  SoundReport Clip(const char* path);
  // loopSeconds: how long to play it looping; at least one pass and 5 s more are always played.
  MusicReport Music(double loopSeconds = 100);

  // Every check of the files, the beats of `play` and the findings.
  CardReport All(const ShowPlay& play);

 private:
  struct World;
  std::unique_ptr<World> world_;
  std::filesystem::path dir_;
};

// The findings of a report: what the show did (errors), then the warnings of its measurements in
// file order, leaving out those about a file whose opening stopped the show (All() fills them in).
std::vector<Finding> FindingsOf(const CardReport& report);
// The warnings of some pictures' and clips' measurements alone (with the sizes of the looks
// among the pictures compared), in their order.
std::vector<Finding> FileFindingsOf(const std::vector<PictureReport>& pictures,
                                    const std::vector<SoundReport>& clips);
// The greeting files of the card in `dir`.
GreetingReport GreetingOf(const std::filesystem::path& dir);
// The caption files of the card in `dir`, each caption measured with the card's fonts.
CaptionsReport CaptionsOf(const std::filesystem::path& dir);
// The description's beats with the lengths the show played them.
std::vector<Beat> BeatsOf(const ShowPlay& play);

}  // namespace nl::card
