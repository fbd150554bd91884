// Reading the pictures given, converting them for their card files and encoding the files.
#include "programs/card/picture_import.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <system_error>
#include <variant>

#include "programs/common/interruption.h"
#include "programs/greeting/photo_loader.h"
#include "programs/media/jpeg_writer.h"
#include "programs/media/png_writer.h"

namespace nl::card {
namespace fs = std::filesystem;
namespace {

// Turns a request into card file contents held in memory. The paths given become a list of files,
// whose number is checked against the targets before any of them is decoded; the pictures are then
// read under one shared pixel budget, converted together and encoded target by target. Kind, place
// and look are taken from the first target alone, so the targets of a request must be frames of
// one look, and there must be at least one. A failed step leaves its sentence in `problem` and
// ends the import before any file is added to the result.
constexpr int kJpegQuality = 92;

// The extension is lowered first, so "A.PNG" counts as well. The cast to unsigned char is needed
// because std::tolower is undefined for negative values, which bytes above 127 can be.
bool IsPictureName(const fs::path& file) {
  std::string extension = file.extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

// Name order with the numbers in names compared by value ("frame9" before "frame10").
bool InNameOrder(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      std::size_t endA = i, endB = j;
      while (endA < a.size() && digit(a[endA])) ++endA;
      while (endB < b.size() && digit(b[endB])) ++endB;
      const std::string_view x = std::string_view(a).substr(i, endA - i);
      const std::string_view y = std::string_view(b).substr(j, endB - j);
      // A run of zeros alone gives npos; the cap at the run's length makes "000" an empty view,
      // where substr would throw on npos.
      const std::string_view trimmedX = x.substr(std::min(x.find_first_not_of('0'), x.size()));
      const std::string_view trimmedY = y.substr(std::min(y.find_first_not_of('0'), y.size()));
      // Without leading zeros the longer run is the larger number: "9" has one digit and "10" two,
      // so 9 comes first. Runs of one length compare as text, and since nothing is converted to an
      // integer, long numbers cannot overflow.
      if (trimmedX.size() != trimmedY.size()) return trimmedX.size() < trimmedY.size();
      if (trimmedX != trimmedY) return trimmedX < trimmedY;
      // Equal values may differ in length ("07" and "7"), so each index skips its own run and the
      // rest of the names decides.
      i = endA, j = endB;
      continue;
    }
    if (a[i] != b[j]) return a[i] < b[j];
    ++i, ++j;
  }
  // One name has run out here, and the one with less left goes first. Equal remainders give false,
  // as the strict ordering of std::sort requires.
  return a.size() - i < b.size() - j;
}

// The picture `file` of the card in `card`, or nothing when it does not read.
std::optional<Picture> CardPicture(const fs::path& card, const CardFile& file) {
  auto loaded = greeting::LoadPhoto((card / file.InFolder()).string());
  if (auto* picture = std::get_if<Picture>(&loaded)) return std::move(*picture);
  return std::nullopt;
}

// The size of the first other frame of the look that reads, and how much the show can use.
FrameBox BoxOfLook(const fs::path& card, const std::vector<CardFile>& targets) {
  const CardFile& first = targets.front();
  FrameBox box;
  if (first.rests) {
    // A picture at restX 100 has kScreenWidth - 100 pixels to its right; a negative position
    // counts as 0, so the limit never exceeds the screen.
    box.widest = kScreenWidth - std::max(0, first.restX);
    box.tallest = kScreenHeight - std::max(0, first.restY);
    // From a screen row to a row of the frame: ground 400 with restY 150 gives row 250.
    if (first.ground >= 0) box.groundRow = first.ground - first.restY;
  }
  for (const CardFile& file : Card().Pictures()) {
    const bool target = std::any_of(targets.begin(), targets.end(),
                                    [&](const CardFile& t) { return t.path == file.path; });
    // The targets are about to be replaced, so their present size must not bind the new frames.
    // When no other frame reads, width and height stay 0 and the new frames set the size.
    if (file.look != first.look || target) continue;
    if (const std::optional<Picture> other = CardPicture(card, file)) {
      box.width = other->width;
      box.height = other->height;
      break;
    }
  }
  return box;
}

// The screen as the show shows the picture `file` lies on: its background stretched to the
// screen when it has another size; nothing when it does not read.
std::optional<Picture> ScreenUnder(const fs::path& card, const CardFile& file) {
  const CardFile* background = Card().File(file.over);
  if (background == nullptr) return std::nullopt;
  std::optional<Picture> screen = CardPicture(card, *background);
  if (screen && (screen->width != kScreenWidth || screen->height != kScreenHeight)) {
    // Each axis is scaled on its own, so the proportions may change; the scene must have the
    // screen's exact size for positions on it to hold.
    screen = Resample(*screen, {0, 0, double(screen->width), double(screen->height)}, kScreenWidth,
                      kScreenHeight);
  }
  return screen;
}

std::string EncodedJpeg(const Picture& picture) {
  std::vector<std::uint8_t> samples;
  samples.reserve(picture.pixels.size() * 3);
  for (std::uint32_t pixel : picture.pixels) {
    // Red, green, blue from 0xAARRGGBB: each cast keeps the low 8 bits of its shift, and alpha is
    // dropped.
    samples.insert(samples.end(),
                   {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                    static_cast<std::uint8_t>(pixel)});
  }
  const std::vector<std::uint8_t> bytes =
      media::EncodeJpeg(picture.width, picture.height, 3, samples, {kJpegQuality});
  return {bytes.begin(), bytes.end()};
}

std::string EncodedPng(const Picture& picture) {
  media::PngPicture png;
  png.width = picture.width;
  png.height = picture.height;
  png.values.reserve(picture.pixels.size() * 3);
  for (std::uint32_t pixel : picture.pixels) {
    // Alpha is left out here too: a keyed picture already carries its transparency as the key
    // colour.
    png.values.insert(png.values.end(), {pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF});
  }
  return media::EncodePng(png);
}

// The pictures converted for the targets' kind, one for each picture given.
std::vector<Picture> Converted(const fs::path& card, const PictureRequest& request,
                               const std::vector<Picture>& given, std::vector<std::string>& notes) {
  const CardFile& first = request.targets.front();
  std::vector<Picture> made;
  // A background lies on nothing and shares no frame size, so it needs neither the look's box nor
  // a scene.
  if (first.kind == FileKind::Background) {
    for (const Picture& picture : given) {
      made.push_back(FitBackground(picture, request.fit, request.bars));
    }
    return made;
  }
  const std::vector<Picture> frames = FramesOfOneSize(given, BoxOfLook(card, request.targets));
  const std::optional<Picture> screen = ScreenUnder(card, first);
  // Not a failure: the conversion goes on with a null screen, and the maker gets a note. The name
  // falls back to the raw `over` when the card has no such file.
  if (!screen) {
    const CardFile* under = Card().File(first.over);
    notes.push_back("the picture it lies on, " + (under != nullptr ? under->utf8 : first.over) +
                    ", does not read: its edge is left as drawn");
  }
  // The scene only points into `screen`, which therefore has to outlive the loop below.
  const Scene scene{screen ? &*screen : nullptr, first.restX, first.restY, first.rests};
  for (const Picture& frame : frames) {
    made.push_back(first.kind == FileKind::Keyed ? KeyOnScene(frame, scene)
                                                 : PatchOnScene(frame, scene));
  }
  return made;
}

std::string CountProblem(const PictureRequest& request, std::size_t given,
                         const std::string& name) {
  // Too few pictures are no problem, since they are used in turn; too many are refused rather than
  // dropped silently.
  if (given <= request.targets.size()) return "";
  if (request.targets.size() == 1) {
    return name + " is one picture; " + std::to_string(given) + " were given";
  }
  return name + " has " + std::to_string(request.targets.size()) + " frames; " +
         std::to_string(given) + " pictures were given";
}

}  // namespace

std::vector<std::string> PictureFiles(const std::vector<std::string>& given, std::string& problem) {
  std::vector<std::string> files;
  for (const std::string& path : given) {
    std::error_code error;
    // A path that does not exist is no folder either, so it stays in the list and the loader
    // reports it later.
    if (!fs::is_directory(path, error)) {
      files.push_back(path);
      continue;
    }
    std::vector<std::string> inFolder;
    // A folder that cannot be opened gives an empty loop and sets `error`, which then supplies the
    // reason below.
    for (const fs::directory_entry& entry : fs::directory_iterator(path, error)) {
      if (IsPictureName(entry.path()) && !entry.path().filename().string().starts_with(".")) {
        inFolder.push_back(entry.path().string());
      }
    }
    if (inFolder.empty()) {
      problem = path + ": " + (error ? error.message() : "a folder without a PNG or JPEG picture");
      return {};
    }
    // Sorting is per folder: the order in which the paths were given is kept.
    std::sort(inFolder.begin(), inFolder.end(), InNameOrder);
    files.insert(files.end(), inFolder.begin(), inFolder.end());
  }
  return files;
}

PictureImport ImportPictures(const fs::path& card, const PictureRequest& request) {
  PictureImport import;
  const std::vector<std::string> files = PictureFiles(request.pictures, import.problem);
  if (!import.problem.empty()) return import;
  const std::string name = request.targets.front().utf8;
  import.problem = CountProblem(request, files.size(), name);
  if (!import.problem.empty()) return import;
  if (files.size() < request.targets.size()) {
    import.notes.push_back(std::to_string(files.size()) + " picture(s) for " +
                           std::to_string(request.targets.size()) + " frames: taken in turn");
  }

  std::vector<Picture> given;
  // What remains of the limit for all pictures together; each load may use only what the earlier
  // ones left.
  std::int64_t pixelsLeft = greeting::kPhotoPixelLimit;
  for (const std::string& file : files) {
    auto loaded = greeting::LoadPhoto(file, pixelsLeft);
    if (auto* error = std::get_if<greeting::GreetingError>(&loaded)) {
      // "photo FILE: why" said of a card's picture: "FILE: why".
      const std::size_t named = error->message.find(error->detail);
      import.problem = error->message.substr(named == std::string::npos ? 0 : named);
      return import;
    }
    given.push_back(std::move(std::get<Picture>(loaded)));
    // Widened before multiplying, so the product is computed in 64 bits.
    pixelsLeft -= static_cast<std::int64_t>(given.back().width) * given.back().height;
    // Looked at once per picture, after its decoding.
    if (programs::InterruptingSignal() != 0) {
      import.problem = "interrupted";
      return import;
    }
  }

  const std::vector<Picture> made = Converted(card, request, given, import.notes);
  for (std::size_t i = 0; i < request.targets.size(); ++i) {
    // `made` runs parallel to `files`, so the same remainder finds the picture and its source: 2
    // pictures for 5 frames are used as 0, 1, 0, 1, 0.
    const Picture& picture = made[i % made.size()];
    const CardFile& target = request.targets[i];
    const bool jpeg = target.kind == FileKind::Background;
    import.files.push_back({target, jpeg ? EncodedJpeg(picture) : EncodedPng(picture),
                            files[i % files.size()], picture.width, picture.height});
  }
  return import;
}

}  // namespace nl::card
