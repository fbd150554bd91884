// The card report as a table and as JSON.
#include "programs/card/card_report_format.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"
#include "programs/card/format_text.h"

namespace nl::card {
namespace {

// Turns a finished CardReport into text, either a table for people or one JSON object for tools.
// ReportAsTable joins lines and ReportAsJson joins objects, both from small helpers that format
// one item at a time. The status of a picture, clip or music comes from Verdict, which looks its
// path up among the findings, so both must hold the same bytes. Paths therefore stay in
// Windows-1252 for that lookup and become UTF-8 only when written.
const char* SeverityName(Severity severity) {
  return severity == Severity::Error ? "error" : "warning";
}

// The worst finding for one file: "ok", "warning" or "error".
const char* Verdict(const CardReport& report, const std::string& file) {
  const char* verdict = "ok";
  for (const Finding& finding : report.findings) {
    if (finding.file != file) continue;
    // Nothing is worse than an error, so the search ends here; a warning is only remembered,
    // because an error may still follow it.
    if (finding.severity == Severity::Error) return "error";
    if (finding.severity == Severity::Warning) verdict = "warning";
  }
  return verdict;
}

// Apply it once, and only to Windows-1252 text: é is the byte E9 and becomes C3 A9, but a second
// pass would turn those two bytes into two wrong characters.
std::string Utf8(const std::string& windowsPath) {
  return rt::Cp1252ToUtf8(windowsPath);
}

std::string Seconds(double seconds) {
  return Format("%.2f s", seconds);
}

// The tests go from the earliest failure to the latest, since the size and the key counts mean
// something only once the picture has decoded.
std::string PictureLine(const PictureReport& picture) {
  if (!picture.found) return "missing";
  if (!picture.unreadable.empty()) return "cannot be read";
  if (!picture.decoded) return "does not decode";
  std::string line = Format("%d x %d", picture.width, picture.height);
  if (picture.truncated) line += ", cut short";
  if (picture.picture.kind == FileKind::Keyed) {
    line += Format(", key %d px, fringe %d px", picture.keyPixels, picture.fringePixels);
  }
  // A negative difference means there is no edge step to show, while 0 is a real result and is
  // printed.
  if (picture.edgeDifference >= 0) line += Format(", edge step %d", picture.edgeDifference);
  return line;
}

// Like PictureLine, it stops at the first stage that failed, so the times and the peak appear only
// for a clip that decoded.
std::string ClipLine(const SoundReport& clip) {
  if (!clip.found) return "missing";
  if (!clip.unreadable.empty()) return "cannot be read";
  if (!clip.decoded) return Format("does not decode (error %d)", clip.errorCode);
  return Format("%.2f s, silence %.2f s before, %.2f s after, peak %.2f", clip.seconds,
                clip.leadSilence, clip.tailSilence, clip.peak);
}

// The length given is that of one pass; whether the music was still playing is told separately,
// with the time it was left looping.
std::string MusicLine(const MusicReport& music) {
  if (!music.found) return "missing";
  if (!music.loaded) return Format("does not load (error %d)", music.errorCode);
  return Format("%.2f s a pass, %s after %.0f s looping", music.seconds,
                music.playsOn ? "still playing" : "stopped", music.loopedSeconds);
}

// Pads a UTF-8 text with spaces to `columns` characters.
std::string Padded(const std::string& text, std::size_t columns) {
  std::size_t characters = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so é, stored as C3 A9,
  // adds one character and not two.
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  // A text as long as its column or longer still gets one space, so it never runs into the next
  // column.
  return text + std::string(characters < columns ? columns - characters : 1, ' ');
}

// The first column leaves two spaces after "warning", the longest verdict: 7 characters padded to
// 9.
std::string Row(const char* verdict, const std::string& file, const std::string& what) {
  return Padded(verdict, 9) + Padded(file, 43) + what + "\n";
}

// Writes a JSON string with its quotes. Bytes from 0x80 up pass through unchanged, so the text
// must already be UTF-8.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    // Where char is signed, a UTF-8 byte such as C3 would be negative, pass the test for control
    // characters below and be escaped by mistake.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += Format("\\u%04x", byte);
    } else {
      out += c;
    }
  }
  return out + "\"";
}

const char* JsonBool(bool value) {
  return value ? "true" : "false";
}

// The items as a JSON array, each written by `toJson`.
template <typename Item, typename ToJson>
std::string JsonArray(const std::vector<Item>& items, ToJson toJson) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The comma goes before each item but the first, so an empty list gives [] and no comma trails
    // at the end, which JSON forbids.
    if (i > 0) out += ',';
    out += toJson(items[i]);
  }
  return out + "]";
}

// The path goes to Verdict as it stands and through Utf8 for the output; a converted path with an
// accent in it would match no finding.
std::string PictureJson(const CardReport& report, const PictureReport& picture) {
  const std::string& path = picture.picture.path;
  // The fields are written for a missing picture too, so a reader must look at found and decoded
  // before using the numbers.
  return Format(
      "{\"file\":%s,\"status\":\"%s\",\"found\":%s,\"decoded\":%s,\"width\":%d,\"height\":%d,"
      "\"keyPixels\":%d,\"fringePixels\":%d,\"fringeFirst\":[%d,%d],\"edgeStep\":%d}",
      Quoted(Utf8(path)).c_str(), Verdict(report, path), JsonBool(picture.found),
      JsonBool(picture.decoded), picture.width, picture.height, picture.keyPixels,
      picture.fringePixels, picture.fringeX, picture.fringeY, picture.edgeDifference);
}

std::string ClipJson(const CardReport& report, const SoundReport& clip) {
  return Format(
      "{\"file\":%s,\"status\":\"%s\",\"found\":%s,\"decoded\":%s,\"error\":%d,"
      "\"seconds\":%.3f,\"leadSilence\":%.3f,\"tailSilence\":%.3f,\"peak\":%.3f}",
      Quoted(Utf8(clip.path)).c_str(), Verdict(report, clip.path), JsonBool(clip.found),
      JsonBool(clip.decoded), clip.errorCode, clip.seconds, clip.leadSilence, clip.tailSilence,
      clip.peak);
}

// The verdict is passed in because this function does not get the findings, and the file name
// comes from the card's list, already in UTF-8.
std::string MusicJson(const MusicReport& music, const char* verdict) {
  return Format(
      "{\"file\":%s,\"status\":\"%s\",\"found\":%s,\"loaded\":%s,\"seconds\":%.3f,"
      "\"loops\":%s}",
      Quoted(Card().First(FileKind::Music).utf8).c_str(), verdict, JsonBool(music.found),
      JsonBool(music.loaded), music.seconds, JsonBool(music.playsOn));
}

std::string BeatJson(const Beat& beat) {
  // A beat without a clip gets a bare null, not an empty string. The temporary string behind
  // c_str() lives until Format has returned.
  return Format("{\"beat\":%d,\"endsBy\":\"%s\",\"reached\":%s,\"ms\":%.1f,\"clip\":%s}",
                beat.number, beat.endsWhen.c_str(), JsonBool(beat.reached), beat.ms,
                beat.clip.empty() ? "null" : Quoted(Utf8(beat.clip)).c_str());
}

// None of the three texts goes through Utf8, so a ShowBox must hold UTF-8 already.
std::string BoxJson(const ShowBox& box) {
  return Format("{\"caption\":%s,\"text\":%s,\"file\":%s}", Quoted(box.caption).c_str(),
                Quoted(box.text).c_str(), Quoted(box.file).c_str());
}

// What the show did with the card, in words.
std::string PlayLines(const ShowPlay& play) {
  // Stays empty when there was no box and no problem, and ReportAsTable takes that as the sign
  // that the show reached its end.
  std::string out;
  for (const ShowBox& box : play.boxes) {
    out += "The show stopped with a message box" +
           (box.file.empty() ? std::string() : " while opening " + box.file) + ":\n  " +
           box.caption + ": " + box.text + "\n";
  }
  if (!play.problem.empty()) out += "The show could not be followed: " + play.problem + "\n";
  return out;
}

// The greeting's texts, or what the card lacks for one.
std::string GreetingLines(const GreetingReport& greeting) {
  const std::string file(greeting::kGreetingFile), background(greeting::kGreetingBackground);
  std::string out;
  if (!greeting.background) {
    out += "No greeting background: the card has no " + background +
           ", its last picture without text, on which nopalum-card greet draws a greeting.\n";
  }
  // The background and the text file are looked at separately, so a card that lacks both gets both
  // sentences.
  if (!greeting.found) return out + "No greeting file: the card has no " + file + ".\n";
  if (!greeting.unreadable.empty()) {
    return out + "The greeting file " + file + " cannot be read: " + greeting.unreadable + "\n";
  }
  out += "The greeting (" + file + "):\n";
  // Appends to out directly. An empty text shows as "-", so that a line left blank in the greeting
  // can be told from a missing line in the report.
  const auto line = [&](const char* name, const std::string& text) {
    out += Format("  %-15s %s\n", name, text.empty() ? "-" : text.c_str());
  };
  line("headline", greeting.texts.headline);
  line("name", greeting.texts.to);
  line("message", greeting.texts.message);
  line("sender's name", greeting.texts.from);
  for (const std::string& problem : greeting.problems) out += "  left out, " + problem + "\n";
  return out;
}

// The readable field needs both tests: GreetingOf leaves unreadable empty for a file that does not
// exist, which alone would look like a readable one.
std::string GreetingJson(const GreetingReport& greeting) {
  return Format(
      "{\"file\":%s,\"found\":%s,\"background\":%s,\"readable\":%s,\"headline\":%s,"
      "\"to\":%s,\"from\":%s,\"message\":%s,\"problems\":%s}",
      Quoted(std::string(greeting::kGreetingFile)).c_str(), JsonBool(greeting.found),
      JsonBool(greeting.background), JsonBool(greeting.found && greeting.unreadable.empty()),
      Quoted(greeting.texts.headline).c_str(), Quoted(greeting.texts.to).c_str(),
      Quoted(greeting.texts.from).c_str(), Quoted(greeting.texts.message).c_str(),
      JsonArray(greeting.problems, Quoted).c_str());
}

// The caption languages, or that the card has none (its warnings are findings).
std::string CaptionLines(const CaptionsReport& captions) {
  if (captions.languages.empty()) return "No captions: the card has no Captions/<language>.txt.\n";
  std::string out = "Captions (Captions/):";
  for (const std::string& language : captions.languages) out += " " + language;
  return out + "\n";
}

std::string CaptionsJson(const CaptionsReport& captions) {
  return Format("{\"languages\":%s,\"warnings\":%s}", JsonArray(captions.languages, Quoted).c_str(),
                JsonArray(captions.warnings, Quoted).c_str());
}

// Only the file name is converted; the sentence in what is taken as UTF-8.
std::string FindingJson(const Finding& finding) {
  return Format("{\"severity\":\"%s\",\"file\":%s,\"what\":%s}", SeverityName(finding.severity),
                Quoted(Utf8(finding.file)).c_str(), Quoted(finding.what).c_str());
}

}  // namespace

std::string ReportAsTable(const CardReport& report) {
  std::string out = "Card " + report.dir.string() + "\n\n";
  // The headings go through Row as well, so they keep to the same column widths as the lines
  // below.
  out += Row("status", "file", "what our loaders read");
  for (const PictureReport& picture : report.pictures) {
    out += Row(Verdict(report, picture.picture.path), picture.picture.utf8, PictureLine(picture));
  }
  for (const SoundReport& clip : report.clips) {
    out += Row(Verdict(report, clip.path), Utf8(clip.path), ClipLine(clip));
  }
  // The music is a single file with its own report, so its path for the verdict comes from the
  // card's list.
  const CardFile& music = Card().First(FileKind::Music);
  out += Row(Verdict(report, music.path), music.utf8, MusicLine(report.music));

  out += "\nAs the show played the card, in virtual time:\n";
  out += "beat  ends by   lasted     cue\n";
  for (const Beat& beat : report.beats) {
    // Beats are measured in milliseconds: 1250 becomes "1.25 s".
    const std::string lasted = beat.reached ? Seconds(beat.ms / 1000) : "not reached";
    // The third column is 11 wide, exactly the length of "not reached".
    out += Format("%4d  %-7s %11s  ", beat.number, beat.endsWhen.c_str(), lasted.c_str()) +
           Utf8(beat.clip) + "\n";
  }
  const std::string played = PlayLines(report.play);
  if (played.empty()) {
    out += "The show lasted " + Seconds(report.showMs / 1000) +
           " to the end of its song; the last picture then stays until Escape.\n\n";
  } else {
    out += played + "\n";
  }
  out += GreetingLines(report.greeting) + CaptionLines(report.captions) + "\n";

  int errors = 0, warnings = 0;
  for (const Finding& finding : report.findings) {
    (finding.severity == Severity::Error ? errors : warnings) += 1;
  }
  out += FindingLines(report.findings);
  // Only errors decide the closing sentence: with 0 errors and 3 warnings the show still counts as
  // playing to its end.
  out += Format("%d error(s), %d warning(s): %s\n", errors, warnings,
                errors > 0 ? "the show does not play the card to its end"
                           : "the show plays the card to its end");
  return out;
}

// Also used by CheckedChangedFiles, so a change to these lines shows in the reports of other
// commands.
std::string FindingLines(const std::vector<Finding>& findings) {
  std::string out;
  for (const Finding& finding : findings) {
    // A finding about the card as a whole has no file, and its line then goes straight from the
    // severity to the sentence.
    const std::string file = finding.file.empty() ? "" : Utf8(finding.file) + ": ";
    out += Format("%s: %s%s\n", SeverityName(finding.severity), file.c_str(), finding.what.c_str());
  }
  return out;
}

std::string ReportAsJson(const CardReport& report) {
  // JsonArray hands over one item at a time, so these two lambdas add the report that Verdict
  // needs.
  const auto picture = [&](const PictureReport& one) { return PictureJson(report, one); };
  const auto clip = [&](const SoundReport& one) { return ClipJson(report, one); };
  std::string out = "{\"card\":" + Quoted(report.dir.string());
  out += ",\"pictures\":" + JsonArray(report.pictures, picture);
  out += ",\"clips\":" + JsonArray(report.clips, clip);
  out +=
      ",\"music\":" + MusicJson(report.music, Verdict(report, Card().First(FileKind::Music).path));
  out += ",\"beats\":" + JsonArray(report.beats, BeatJson);
  out += ",\"boxes\":" + JsonArray(report.play.boxes, BoxJson);
  out += Format(",\"showMs\":%.1f", report.showMs);
  out += ",\"greeting\":" + GreetingJson(report.greeting);
  out += ",\"captions\":" + CaptionsJson(report.captions);
  out += ",\"findings\":" + JsonArray(report.findings, FindingJson);
  // The same number CheckCommand returns, so a tool that has only the text can still tell the
  // outcome.
  return out + Format(",\"exitCode\":%d}\n", report.ExitCode());
}

}  // namespace nl::card
