// The table of nopalum-card's commands, its usage text and the one way of reading a command's
// words.
#include "programs/card/card_commands.h"

#include <algorithm>
#include <cstdio>

namespace nl::card {
namespace {

// Drives nopalum-card from one table: each row holds a command's name, synopsis, help and entry
// function, and the usage text is built from the same rows, in their order. PrintCardUsage and
// UsageMistake share one printer and differ in the stream and in the exit code the latter returns.
// SplitCommandWords sorts a command's words into operands and options. It prints nothing itself
// but hands a mistake back as text, so a caller must look at `mistake` before using the rest.
constexpr CardCommand kCommands[] = {
    {"check", "check DIR [--json]",
     "plays the card in DIR with the real show, without a window or sound and\n"
     "faster than real time, and tells the message box that stopped it and how long\n"
     "each beat lasted; then reads every file as the show would and tells what is\n"
     "missing, what does not decode and what will not look or sound as meant.\n"
     "Exit code 0: the show plays the card to its end (warnings allowed); 1: it stops\n"
     "with a message box; 2: the folder cannot be read.\n"
     "--json  the report as one JSON object instead of a table\n",
     CheckCommand},
    {"new", "new DIR", "copies the default card into DIR (a new or empty folder) to start from\n",
     NewCommand},
    {"picture", "picture DIR NAME FILE... [--fit fill|whole] [--bars RRGGBB]",
     "makes the card file NAME (as the README's table of pictures lists it) from any\n"
     "PNG or JPEG: a background fitted to 640 x 480 (filled and centred, or --fit whole\n"
     "with bars of the colour --bars, black unless given); a keyed picture's soft edge\n"
     "blended onto the scene the show draws it on; the eyes laid onto the kitchen.\n"
     "NAME without its frame number (vd-nopalum-2ep-bla) stands for all the frames of\n"
     "a sprite: give one picture for each, or a folder of them in name order; they\n"
     "are brought to one size and stand on the show's ground line. The replaced files\n"
     "are kept in DIR/.replaced/; the checker then tells what it finds in the new ones.\n",
     PictureCommand},
    {"restore", "restore DIR NAME",
     "puts back the copy of NAME (a picture or a clip, named as for picture and sound)\n"
     "that a command replaced last; it keeps the current one in turn, so a second\n"
     "restore undoes the first\n",
     RestoreCommand},
    {"sound", "sound DIR CLIP FILE",
     "makes any sound file (WAV, FLAC, Ogg, M4A, MP3, a video's sound) the clip CLIP\n"
     "of the card in DIR (its name as the README lists it: happybday, 01tl-Bonjour,\n"
     "...): silence cut at both ends, as loud as the card's voices, in the clip's form;\n"
     "the clip it replaces is kept in DIR/.replaced/. Exit code 1: the file makes no\n"
     "clip (no sound, too long) or the clip cannot be written; the card is unchanged\n",
     SoundCommand},
    {"record", "record DIR CLIP",
     "records the clip CLIP from the default microphone, showing the level and the\n"
     "time; Enter stops (or the clip's limit: 20 s for a voice, 60 s for the song).\n"
     "Then the same steps as sound\n",
     RecordCommand},
    {"greet", "greet DIR --to NAME [--from NAME] [--message TEXT] [--headline TEXT] [--photo FILE]",
     "draws the greeting on the card's last picture (Artworks/bonanniv.jpg) from\n"
     "its picture without text (Greeting/background.jpg), writes the texts to\n"
     "Greeting/greeting.txt and says where each went; the files it replaces are kept\n"
     "in DIR/.replaced/. --to \"\" leaves the name out; the headline is the card's own\n"
     "unless given; the photo (JPEG or PNG) goes in a frame beside the texts.\n"
     "Exit code 0: written; 1: the card cannot carry this greeting (a text too long or\n"
     "with a character no font of the card draws, an unusable photo or background,\n"
     "a failed write), nothing written; 2: a usage mistake or an argument that is no\n"
     "text (not UTF-8, a control or bidi override character), nothing written.\n",
     GreetCommand},
    {"html", "html DIR FILE [--page FOLDER]",
     "packs the card in DIR with its web page into one HTML file, FILE, that plays\n"
     "opened in a browser straight from the disk, as an e-mail or chat attachment is;\n"
     "a greeted card keeps its greeting. The page and its module are the installed\n"
     "ones (share/nopalum/web), or those in FOLDER (as make web writes them).\n"
     "Exit code 0: written; 1: a file of the card or the page cannot be read, or FILE\n"
     "cannot be written, nothing written; 2: a usage mistake or DIR holds no card.\n",
     HtmlCommand},
};

// Goes over the table twice, first for the synopses and then for the help, and writes the gathered
// text with a single call.
void PrintUsage(std::FILE* to) {
  std::string text;
  for (const CardCommand& command : kCommands) {
    // Empty text marks the first command. Both prefixes are 20 characters wide, so the synopses
    // line up.
    text += text.empty() ? "usage: nopalum-card " : "       nopalum-card ";
    text.append(command.synopsis).push_back('\n');
  }
  for (const CardCommand& command : kCommands) {
    std::string_view help = command.help;
    bool first = true;
    while (!help.empty()) {
      const size_t end = help.find('\n');
      const std::string_view line = help.substr(0, end);
      std::string indent(10, ' ');
      // Writes the name over the blanks of a 10-column margin: "check" gives two spaces, the name
      // and three spaces. A name of more than 8 letters would push its first help line out of line
      // with the others.
      if (first) indent.replace(2, command.name.size(), command.name);
      text += indent;
      text.append(line).push_back('\n');
      // The last line may lack a newline. Without the separate case npos + 1 would wrap to 0,
      // nothing would be removed and the loop would never end.
      help.remove_prefix(end == std::string_view::npos ? help.size() : end + 1);
      first = false;
    }
  }
  std::fputs(text.c_str(), to);
}

bool Contains(std::span<const std::string_view> names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// The header's extern declaration gives this const external linkage; without it the name would be
// private to this file and other users would not link.
const std::span<const CardCommand> kCardCommands = kCommands;

int UsageMistake(std::string_view problem) {
  // A string_view need not end in a null character, so its length is passed along.
  std::fprintf(stderr, "nopalum-card: %.*s\n", static_cast<int>(problem.size()), problem.data());
  PrintUsage(stderr);
  return 2;
}

void PrintCardUsage() {
  PrintUsage(stdout);
}

// Works from left to right and stops at the first mistake, with the earlier words already sorted
// in. The words are copied, so the result does not depend on the caller's views. With --fit among
// `takingValues`, "DIR NAME --fit whole" gives the operands DIR and NAME and the option --fit with
// the value "whole".
SplitWords SplitCommandWords(CommandWords words, std::span<const std::string_view> flags,
                             std::span<const std::string_view> takingValues) {
  SplitWords split;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    // A lone "-" and an empty word are operands.
    if (!word.starts_with("-") || word == "-") {
      split.operands.emplace_back(word);
    } else if (Contains(flags, word)) {
      // A flag may be repeated, unlike an option with a value. It is stored with an empty string,
      // so callers must ask whether it is present, not what it holds.
      split.options.insert_or_assign(std::string(word), "");
    } else if (Contains(takingValues, word)) {
      // Without this test the step to the next word would read past the end of the span.
      if (i + 1 == words.size()) {
        split.mistake = std::string(word) + " needs a value";
        return split;
      }
      if (split.options.contains(word)) {
        split.mistake = std::string(word) + " is given twice";
        return split;
      }
      // The increment uses up the value, so the loop does not meet it again as a word of its own.
      // Whatever follows is taken, even an empty word or one starting with "-": "--message --from"
      // makes "--from" the message.
      split.options.emplace(std::string(word), std::string(words[++i]));
    } else {
      split.mistake = "unknown option " + std::string(word);
      return split;
    }
  }
  return split;
}

}  // namespace nl::card
