// Reads the card's description tables: tab-separated rows under a header row, '#' lines and blank
// lines skipped, "-" for an empty cell.
#include "programs/card/card_description.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace nl::card {

// Turns two tab-separated tables built into the program into the CardDescription that the rest of
// the program looks things up in. Table splits the text and checks its shape; ReadFiles and
// ReadBeats convert the cells to typed fields and check the rules between columns. The files must
// be read before the beats, whose clips are matched against them. A mistake throws
// std::runtime_error with the table's name and line. Card reads the tables once, at first use, and
// ends the program if they are wrong.
extern const char kCardFilesTable[];
extern const char kCardBeatsTable[];

namespace {

using Row = std::vector<std::string>;

// One table's rows, each with exactly the columns of `header`, which its header row must name.
class Table {
 public:
  Table(std::string_view name, std::string_view text, const Row& header) : name_(name) {
    bool headerSeen = false;
    int line = 0;
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      std::string_view row = text.substr(0, end);
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      // Counts skipped lines too, so that a message points at the real line of the table.
      ++line;
      // Without this, a table with Windows line ends would keep a '\r' in its last cell.
      if (row.ends_with('\r')) row.remove_suffix(1);
      if (row.empty() || row.front() == '#') continue;
      Row cells = Split(row);
      // This lets the readers index a row's cells by number without a check of their own.
      if (cells.size() != header.size()) {
        Fail(line, "has " + std::to_string(cells.size()) + " columns, not " +
                       std::to_string(header.size()));
      }
      if (!headerSeen) {
        if (cells != header) Fail(line, "is not the header row the reader knows");
        headerSeen = true;
        continue;
      }
      rows_.push_back(std::move(cells));
      // Kept in step with rows_, so that lines_[n] is the line rows_[n] came from.
      lines_.push_back(line);
    }
    // Catches an empty text as well as one that holds only its header.
    if (rows_.empty()) Fail(line, "ends without a row");
  }

  const std::vector<Row>& Rows() const { return rows_; }
  [[noreturn]] void Fail(int line, const std::string& problem) const {
    throw std::runtime_error(name_ + " line " + std::to_string(line) + " " + problem);
  }
  int LineOf(std::size_t row) const { return lines_[row]; }

 private:
  // Empty cells are kept, so n tabs give n + 1 cells: "a", tab, tab, "b" yields "a", "" and "b".
  static Row Split(std::string_view row) {
    Row cells;
    for (;;) {
      const std::size_t tab = row.find('\t');
      cells.emplace_back(row.substr(0, tab));
      if (tab == std::string_view::npos) return cells;
      row.remove_prefix(tab + 1);
    }
  }

  std::string name_;
  std::vector<Row> rows_;
  std::vector<int> lines_;
};

// A cell's text, "" for "-".
std::string Text(const std::string& cell) {
  return cell == "-" ? std::string() : cell;
}

// Windows-1252 from UTF-8, for the characters both write as one code point below 256 (the
// description needs no other).
std::string ToCp1252(const std::string& utf8, const Table& table, int line) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      out += static_cast<char>(byte);
      continue;
    }
    // Takes a lead byte 110xxxxx followed by a byte 10xxxxxx. For é, C3 A9 in hex, the bits 3 and
    // 29 join to E9, the character's Windows-1252 byte. A longer, stray or broken sequence leaves
    // the code 0 and fails below.
    const bool pair = (byte & 0xE0) == 0xC0 && i + 1 < utf8.size() &&
                      (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80;
    const unsigned code = pair ? (byte & 0x1Fu) << 6 | (utf8[i + 1] & 0x3Fu) : 0;
    if (code < 0xA0) table.Fail(line, "holds a character outside Latin-1: " + utf8);
    out += static_cast<char>(code);
    // Skips the pair's second byte, which would otherwise be refused as a stray one.
    ++i;
  }
  return out;
}

int Number(const std::string& cell, const Table& table, int line) {
  int value = 0;
  const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
  // from_chars stops without an error at the first character that is no digit, so "12px" would
  // pass as 12 if the end were not compared.
  if (cell.empty() || error != std::errc() || end != cell.data() + cell.size()) {
    table.Fail(line, "has \"" + cell + "\" where a number belongs");
  }
  return value;
}

FileKind KindNamed(const std::string& name, const Table& table, int line) {
  static constexpr std::pair<std::string_view, FileKind> kKinds[] = {
      {"background", FileKind::Background}, {"keyed", FileKind::Keyed},
      {"unkeyed", FileKind::Unkeyed},       {"music", FileKind::Music},
      {"voice", FileKind::Voice},           {"song", FileKind::Song}};
  for (const auto& [known, kind] : kKinds) {
    if (known == name) return kind;
  }
  table.Fail(line, "has an unknown kind of file: " + name);
}

BeatEnd EndNamed(const std::string& name, const Table& table, int line) {
  // The names come from BeatEndName, so reading and reporting use the same words. A new BeatEnd
  // value must join this list, or its name is refused.
  for (BeatEnd ends : {BeatEnd::Clock, BeatEnd::Frames, BeatEnd::Clip, BeatEnd::Never}) {
    if (name == BeatEndName(ends)) return ends;
  }
  table.Fail(line, "has an unknown end of a beat: " + name);
}

// A clip's look is the form it is made in: "mono RATE" or "stereo RATE".
void ReadClipForm(CardFile& clip, const Table& table, int line) {
  // "mono 44100" gives 1 channel and the rate 44100. Without a space the whole look is taken as
  // the layout, and the test below refuses it before `space + 1` is used.
  const std::size_t space = clip.look.find(' ');
  const std::string layout = clip.look.substr(0, space);
  clip.channels = layout == "mono" ? 1 : layout == "stereo" ? 2 : 0;
  if (clip.channels == 0 || space == std::string::npos) {
    table.Fail(line, "needs a form \"mono RATE\" or \"stereo RATE\" for a clip");
  }
  clip.rate = Number(clip.look.substr(space + 1), table, line);
}

std::vector<CardFile> ReadFiles(std::string_view text) {
  const Table table("card_files.tsv", text,
                    {"file", "kind", "look", "x", "y", "over", "rest_x", "rest_y", "ground"});
  std::vector<CardFile> files;
  for (std::size_t i = 0; i < table.Rows().size(); ++i) {
    const Row& row = table.Rows()[i];
    const int line = table.LineOf(i);
    CardFile file;
    // The name is kept in two encodings: UTF-8 for the path on disk (InFolder), Windows-1252 for
    // lookups by the path the show opens (File).
    file.utf8 = row[0];
    file.path = ToCp1252(row[0], table, line);
    file.kind = KindNamed(row[1], table, line);
    file.look = Text(row[2]);
    // The x cell alone decides. Once it holds something other than "-", y must be a number too;
    // otherwise y is not looked at.
    file.placed = row[3] != "-";
    if (file.placed) {
      file.x = Number(row[3], table, line);
      file.y = Number(row[4], table, line);
    }
    file.over = ToCp1252(Text(row[5]), table, line);
    file.rests = row[6] != "-";
    if (file.rests) {
      file.restX = Number(row[6], table, line);
      file.restY = Number(row[7], table, line);
    }
    if (row[8] != "-") file.ground = Number(row[8], table, line);
    // The first comparison is true when just one of the two is given: a place without `over`, or
    // `over` without a place.
    if (file.placed == file.over.empty() || ((file.rests || file.ground >= 0) && !file.placed)) {
      table.Fail(line, "needs `over`, and may have a rest and a ground, for a placed picture only");
    }
    if (file.IsPicture() && file.look.empty()) table.Fail(line, "needs a look for a picture");
    if (file.IsClip()) ReadClipForm(file, table, line);
    if (file.kind == FileKind::Music && !file.look.empty()) table.Fail(line, "needs no look");
    files.push_back(std::move(file));
  }
  return files;
}

std::vector<CardBeat> ReadBeats(std::string_view text, const std::vector<CardFile>& files) {
  const Table table("card_beats.tsv", text, {"beat", "ends", "length", "shows", "clip"});
  std::vector<CardBeat> beats;
  for (std::size_t i = 0; i < table.Rows().size(); ++i) {
    const Row& row = table.Rows()[i];
    const int line = table.LineOf(i);
    CardBeat beat;
    beat.number = Number(row[0], table, line);
    // Row 0 must hold beat 1, row 1 beat 2 and so on, so a gap, a repeat or a swapped pair is
    // refused.
    if (beat.number != static_cast<int>(i) + 1) table.Fail(line, "is not the next beat");
    beat.ends = EndNamed(row[1], table, line);
    const bool measured = beat.ends == BeatEnd::Clock || beat.ends == BeatEnd::Frames;
    // For a beat that ends with its clip or never, the length cell is not read, whatever it holds.
    if (measured) beat.length = Number(row[2], table, line);
    // Any word other than "yes" counts as no, without a complaint.
    beat.shows = row[3] == "yes";
    beat.clip = ToCp1252(Text(row[4]), table, line);
    const bool known = std::find_if(files.begin(), files.end(), [&](const CardFile& file) {
                         return file.IsClip() && file.path == beat.clip;
                       }) != files.end();
    // A beat without a clip must end by clock or frames. A beat with one must name a clip of the
    // files table, and may still end by clock or frames.
    if (beat.clip.empty() ? !measured : !known) {
      table.Fail(line, "needs a clip of card_files.tsv, for a beat that ends with it only");
    }
    beats.push_back(std::move(beat));
  }
  return beats;
}

}  // namespace

const char* BeatEndName(BeatEnd ends) {
  switch (ends) {
    case BeatEnd::Clock:
      return "clock";
    case BeatEnd::Frames:
      return "frames";
    case BeatEnd::Clip:
      return "clip";
    case BeatEnd::Never:
      return "never";
  }
  // Reached only by a value outside the enumeration.
  return "";
}

// Turns "Artworks\bonanniv.jpg" into "Artworks/bonanniv.jpg". The result is relative, for the
// caller to join to a card's folder.
std::filesystem::path CardFile::InFolder() const {
  std::string slashed = utf8;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  return slashed;
}

// Compares byte for byte, so `path` must be in Windows-1252 and in the table's own upper and lower
// case. The pointer leads into `files` and lasts only as long as that vector is unchanged.
const CardFile* CardDescription::File(std::string_view path) const {
  for (const CardFile& file : files) {
    if (file.path == path) return &file;
  }
  return nullptr;
}

std::vector<CardFile> CardDescription::OfKind(FileKind kind) const {
  std::vector<CardFile> kept;
  for (const CardFile& file : files) {
    if (file.kind == kind) kept.push_back(file);
  }
  return kept;
}

std::vector<CardFile> CardDescription::Pictures() const {
  std::vector<CardFile> kept;
  for (const CardFile& file : files) {
    if (file.IsPicture()) kept.push_back(file);
  }
  return kept;
}

std::vector<CardFile> CardDescription::ClipsInPlayOrder() const {
  std::vector<CardFile> clips;
  for (const CardBeat& beat : beats) {
    // File gives no null here because ReadBeats has refused any clip that is not in the files. A
    // clip named by two beats is listed twice.
    if (!beat.clip.empty()) clips.push_back(*File(beat.clip));
  }
  return clips;
}

const CardFile& CardDescription::First(FileKind kind) const {
  for (const CardFile& file : files) {
    if (file.kind == kind) return file;
  }
  // Static, so that the reference stays valid after the return. A kind the table lacks thus yields
  // a default CardFile instead of an error.
  static const CardFile none;
  return none;
}

CardDescription ReadCardDescription(std::string_view filesTable, std::string_view beatsTable) {
  CardDescription card;
  card.files = ReadFiles(filesTable);
  card.beats = ReadBeats(beatsTable, card.files);
  return card;
}

const CardDescription& Card() {
  // A function-local static is initialised once, even when threads call at the same time, and the
  // reference stays good while the program runs.
  static const CardDescription card = [] {
    try {
      return ReadCardDescription(kCardFilesTable, kCardBeatsTable);
    } catch (const std::runtime_error& error) {
      std::fprintf(stderr, "the card's description built into this program: %s\n", error.what());
      std::abort();
    }
  }();
  return card;
}

}  // namespace nl::card
