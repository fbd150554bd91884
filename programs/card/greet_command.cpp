// nopalum-card greet: the greeting drawn on the card's final picture by the greeting renderer,
// from the card's picture without text (Greeting/background.jpg), and written with the greeting
// file, both or neither.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "programs/card/card_commands.h"
#include "programs/card/card_file_replacement.h"
#include "programs/card/format_text.h"
#include "programs/common/interruption.h"
#include "programs/greeting/final_picture.h"
#include "programs/greeting/font_folders.h"
#include "programs/greeting/greeting.h"
#include "programs/greeting/greeting_file.h"
#include "programs/greeting/greeting_layout.h"
#include "programs/greeting/photo_loader.h"

namespace nl::card {
namespace {

namespace fs = std::filesystem;
using greeting::GreetingError;

// The exit code of a greeting this card cannot carry (a text, the photo, the background, a
// write); usage mistakes and arguments that are no text exit with 2.
constexpr int kCannotGreet = 1;

// Pairs an option with the member of GreetingTexts it fills, so the single loop in TextsOf handles
// each text alike. GreetCommand's kValues names the same options beside --photo, so a new text
// must be added to both lists.
struct TextOption {
  std::string_view option;
  std::string greeting::GreetingTexts::*text;
};

constexpr TextOption kTextOptions[] = {
    {"--headline", &greeting::GreetingTexts::headline},
    {"--to", &greeting::GreetingTexts::to},
    {"--from", &greeting::GreetingTexts::from},
    {"--message", &greeting::GreetingTexts::message},
};

// Returns the exit code so that a caller can print and leave in one statement. The message
// promises that nothing was written, so call it just where the card is still unchanged.
int CannotGreet(const std::string& why) {
  std::fprintf(stderr, "nopalum-card: %s; nothing was written\n", why.c_str());
  return kCannotGreet;
}

// The texts of the options, or nothing once a message has said which option is no text.
std::optional<greeting::GreetingTexts> TextsOf(const SplitWords& split) {
  greeting::GreetingTexts texts;
  for (const TextOption& text : kTextOptions) {
    const auto given = split.options.find(text.option);
    if (given == split.options.end()) continue;
    // An empty answer means the text is fit for a greeting. The first option refused ends the
    // loop, so one run reports one bad text.
    const std::string why = greeting::WhyNotGreetingText(given->second);
    if (!why.empty()) {
      // A string_view need not end in a null character, so its length is passed as the precision
      // of %.*s, which takes an int.
      std::fprintf(stderr, "nopalum-card: %.*s %s; nothing was written\n",
                   static_cast<int>(text.option.size()), text.option.data(), why.c_str());
      return std::nullopt;
    }
    // The dot binds tighter than .*, so this reads as texts.*(text.text): the member that this row
    // of the table points to.
    texts.*text.text = given->second;
  }
  // Tests the value and not whether the option was given, so a headline still empty here gets the
  // default either way.
  if (texts.headline.empty()) texts.headline = greeting::kDefaultHeadline;
  return texts;
}

// The card's picture without text, 640 x 480, or why it cannot be drawn on.
std::variant<greeting::Photo, std::string> ReadBackground(const fs::path& card) {
  const fs::path path = card / greeting::kGreetingBackground;
  std::error_code error;
  // Looks at the link itself, not its target: a link that leads nowhere counts as present and goes
  // on to LoadPhoto, whose own error is then reported instead of the advice about older cards.
  if (!fs::exists(fs::symlink_status(path, error))) {
    return card.string() + " has no " + std::string(greeting::kGreetingBackground) +
           ", the card's last picture without its text, on which greet draws the greeting "
           "(cards made before greetings lack it; nopalum-card new starts one that has it)";
  }
  auto loaded = greeting::LoadPhoto(path.string());
  if (auto* failed = std::get_if<GreetingError>(&loaded)) {
    // Drops the first word of the loader's message so the rest follows this opening: "a b c"
    // becomes "b c". Without a space, npos + 1 wraps to 0 and the whole message stays.
    return "the greeting's background " + failed->message.substr(failed->message.find(' ') + 1);
  }
  const greeting::Photo& background = std::get<greeting::Photo>(loaded);
  // The size must match exactly, as nothing here scales the background. The message spells out 640
  // x 480 by hand and has to change with these constants.
  if (background.width != greeting::kPictureWidth ||
      background.height != greeting::kPictureHeight) {
    return Format("the greeting's background %s is %d x %d, not 640 x 480", path.c_str(),
                  background.width, background.height);
  }
  return std::move(std::get<greeting::Photo>(loaded));
}

// Where each text of the greeting went, one line each.
std::string Placement(const greeting::GreetingLayout& layout, const greeting::GreetingTexts& texts,
                      bool photo) {
  std::string lines;
  for (const greeting::PlacedText& placed : layout.texts) {
    const int count = static_cast<int>(placed.lines.size());
    // Names are padded to 15 columns and followed by a space. The fixed lines below carry the same
    // 16 columns as typed spaces, so change the widths together.
    lines += Format("  %-15s %d %s at %.0f px, in (%.0f, %.0f)-(%.0f, %.0f)\n",
                    std::string(greeting::NameOf(placed.kind)).c_str(), count,
                    count == 1 ? "line" : "lines", placed.size, placed.ink.left, placed.ink.top,
                    placed.ink.right, placed.ink.bottom);
  }
  if (texts.to.empty()) lines += "  name            none\n";
  if (texts.message.empty()) lines += "  message         none\n";
  if (texts.from.empty()) lines += "  sender's name   none\n";
  if (photo) {
    const greeting::Box& frame = greeting::TheCardLayout().photoFrame.outer;
    lines += Format("  photo           in the frame at (%.0f, %.0f)-(%.0f, %.0f)\n", frame.left,
                    frame.top, frame.right, frame.bottom);
  }
  return lines;
}

// Writes both files into the card, or neither; "" when written.
std::string WriteGreeting(const fs::path& card, const std::vector<std::uint32_t>& picture,
                          const greeting::GreetingTexts& texts, std::string& kept) {
  // Both files are staged before Commit, and each step runs just while `problem` is empty. A
  // failed Stage therefore leaves Commit uncalled, and the first problem is the one returned.
  CardFileReplacement replacement(card);
  const std::vector<std::uint8_t> jpeg = greeting::EncodeFinalPicture(picture);
  std::string problem = replacement.Stage(greeting::kFinalPicture, jpeg);
  if (problem.empty()) {
    problem = replacement.Stage(greeting::kGreetingFile, greeting::GreetingFileText(texts));
  }
  if (problem.empty()) problem = replacement.Commit();
  for (const CardFileReplacement::Placed& placed : replacement.PlacedFiles()) {
    // An empty `kept` means that this file replaced nothing. If that holds for both files, the
    // caller's string is left untouched and it prints no line about kept files.
    if (placed.kept.empty()) continue;
    fs::path folder = placed.kept;  // STAMP/NAME: the folder of this replacement is STAMP
    const fs::path name(placed.name);
    // Climbs one folder for each part of the name: for A/b.jpg, two steps lead from STAMP/A/b.jpg
    // to STAMP.
    for (auto part = name.begin(); part != name.end(); ++part) folder = folder.parent_path();
    kept = folder.string();
  }
  return problem;
}

}  // namespace

// Checks the words first, then loads fonts, background and photo and draws in memory.
// WriteGreeting comes last, so a failure before it leaves the card untouched.
int GreetCommand(CommandWords words) {
  constexpr std::string_view kValues[] = {"--to", "--from", "--message", "--headline", "--photo"};
  const SplitWords split = SplitCommandWords(words, {}, kValues);
  if (!split.mistake.empty()) return UsageMistake(split.mistake);
  if (split.operands.size() != 1) return UsageMistake("greet needs one card folder");
  if (!split.options.contains("--to")) {
    return UsageMistake("greet needs --to NAME, the name of the person the card is for");
  }
  const fs::path card = split.operands[0];
  std::error_code error;
  if (!fs::is_directory(card, error)) return UsageMistake("not a folder: " + card.string());
  const std::optional<greeting::GreetingTexts> texts = TextsOf(split);
  // TextsOf has already said which option was refused, so no second message is printed.
  if (!texts) return 2;
  programs::WatchForInterruption();

  auto fonts = greeting::FontSet::Open(greeting::CardFontFolders());
  if (auto* failed = std::get_if<GreetingError>(&fonts)) return CannotGreet(failed->message);
  auto background = ReadBackground(card);
  if (auto* why = std::get_if<std::string>(&background)) return CannotGreet(*why);
  std::optional<greeting::Photo> photo;
  if (const auto given = split.options.find("--photo"); given != split.options.end()) {
    auto loaded = greeting::LoadPhoto(given->second);
    if (auto* failed = std::get_if<GreetingError>(&loaded)) return CannotGreet(failed->message);
    photo = std::move(std::get<greeting::Photo>(loaded));
  }

  // The values are matched to fields by position, with the message before the sender; swapped
  // strings would still compile. The greeting holds a pointer into `photo`, which must stay in
  // place until the layout below is done.
  const greeting::Greeting greeting{texts->headline, texts->to, texts->message, texts->from,
                                    photo ? &*photo : nullptr};
  std::vector<std::uint32_t> picture;
  const auto& fontSet = std::get<greeting::FontSet>(fonts);
  if (auto failed = greeting::RenderGreeting(fontSet, std::get<greeting::Photo>(background).pixels,
                                             greeting, picture)) {
    return CannotGreet(failed->message);
  }
  std::string kept;
  const std::string problem = WriteGreeting(card, picture, *texts, kept);
  // A commit refuses to start once a signal is noted, and one noted while it moves the files
  // waits for it to end: the card is as it was unless the commit went through.
  if (const int signal = programs::InterruptingSignal(); signal != 0 && !problem.empty()) {
    std::fprintf(stderr, "nopalum-card: interrupted; the card is as it was\n");
    programs::EndBySignal(signal);
  }
  if (!problem.empty()) return CannotGreet(problem);

  // Lays out the same greeting again just for the report. The std::get below would throw on an
  // error result, so it relies on RenderGreeting having succeeded with these very inputs.
  const auto layout = greeting::LayOutGreeting(fontSet, greeting);
  std::printf(
      "The greeting is on the card in %s:\n%s", card.c_str(),
      Placement(std::get<greeting::GreetingLayout>(layout), *texts, photo.has_value()).c_str());
  std::printf("Written: %s (the card's last picture)\n         %s (its texts)\n",
              (card / greeting::kFinalPicture).c_str(), (card / greeting::kGreetingFile).c_str());
  if (!kept.empty()) std::printf("The files it replaced are kept in %s\n", kept.c_str());
  // The files are in place by now, so the report is printed first and the message differs from the
  // one above, but the process still ends by the signal and not with 0.
  if (const int signal = programs::InterruptingSignal(); signal != 0) {
    std::fprintf(stderr, "nopalum-card: interrupted once the greeting was written\n");
    programs::EndBySignal(signal);
  }
  return 0;
}

}  // namespace nl::card
