// The card's description: its files and its beats, as show/card_files.tsv and show/card_beats.tsv
// write them once for every tool (built into the programs by show/CMakeLists.txt), and checked
// against a run of the real show by tests/show.
//
// Contract: Card() reads the built-in tables on first use and never fails for them (a table that
// does not read is a build mistake: the program ends with its message). ReadCardDescription
// reads any pair of tables and throws std::runtime_error naming the table and line that does not
// read. Paths are Windows paths relative to the card's folder, in the show's own bytes
// (Windows-1252) in `path` and in UTF-8 in `utf8`. Positions are pixels on the 640 x 480 screen.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace nl::card {

inline constexpr int kScreenWidth = 640, kScreenHeight = 480;

enum class FileKind {
  Background,  // a JPEG stretched over the whole screen
  Keyed,       // a PNG whose magenta pixels are transparent
  Unkeyed,     // a PNG drawn whole over the picture `over`
  Music,       // the module, looped
  Voice,       // a clip that a beat plays
  Song,        // the closing song
};

struct CardFile {
  std::string path;  // as the show opens it (Windows-1252)
  std::string utf8;  // the same path in UTF-8, as the trace and people read it
  FileKind kind = FileKind::Background;
  std::string look;     // pictures of one look share a size; a clip's form ("mono 22050")
  bool placed = false;  // drawn unscaled, its look's top-left corner at (x, y) at its furthest
  int x = 0, y = 0;
  std::string over;  // the background a placed picture is drawn on (Windows-1252), else ""
  bool rests =
      false;  // lies in most of its frames with its look's top-left corner at (restX, restY)
  int restX = 0, restY = 0;
  int ground = -1;  // the screen row just below a standing figure's feet when it rests, else -1
  int channels = 0, rate = 0;  // a clip's form, read from its look: 1 or 2, Hz; else 0

  // Where it lies in a card's folder, by its exact name ('/' between folders, UTF-8).
  std::filesystem::path InFolder() const;
  bool IsPicture() const { return kind != FileKind::Music && !IsClip(); }
  bool IsClip() const { return kind == FileKind::Voice || kind == FileKind::Song; }
};

enum class BeatEnd {
  Clock,   // after `length` ms of the clock
  Frames,  // after `length` frames
  Clip,    // when its clip has stopped playing
  Never,   // the last picture stays, with its clip, until Escape
};

struct CardBeat {
  int number = 0;  // 1 for the first
  BeatEnd ends = BeatEnd::Clock;
  int length = 0;     // ms for a clock beat, frames for a counted beat, else 0
  bool shows = true;  // presents frames; false for a beat that waits without a picture
  std::string clip;   // the clip it plays as it starts (Windows-1252), or ""
};

struct CardDescription {
  std::vector<CardFile> files;  // in the order the show first opens them
  std::vector<CardBeat> beats;  // in the order the show plays them

  // The file of that path (Windows-1252), or null.
  const CardFile* File(std::string_view path) const;
  // The files of one kind, in table order.
  std::vector<CardFile> OfKind(FileKind kind) const;
  std::vector<CardFile> Pictures() const;
  // The clips in the order the beats play them (the song last).
  std::vector<CardFile> ClipsInPlayOrder() const;
  // The first file of a kind (the music, the song), or an empty record when there is none.
  const CardFile& First(FileKind kind) const;
};

const char* BeatEndName(BeatEnd ends);  // "clock", "frames", "clip", "never"

const CardDescription& Card();
CardDescription ReadCardDescription(std::string_view filesTable, std::string_view beatsTable);

}  // namespace nl::card
