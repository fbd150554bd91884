// PlayShow: the show in a child process on the headless host. The child follows the show through
// the audio library and the presented frames, presses Escape once the last beat's clip has
// stopped, and, as the process finishes, writes what it saw down a pipe, one record a line with
// tab-separated fields ('%', tab and newline escaped as %25, %09, %0A):
//   box <caption> <text> <file>     beat <number> <reached 0|1> <ms>     end <0|1>
#include "programs/card/show_play.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/audio/bass.h"
#include "platform/diag/failed_open.h"
#include "platform/host/headless/headless_host.h"
#include "platform/runtime/runtime.h"
#include "platform/win32/win32_types.h"
#include "programs/card/card_description.h"
#include "programs/card/show_timeline.h"
#include "programs/common/start_up.h"

namespace nl::card {
namespace {

constexpr std::size_t kFramesReserved = 1 << 16;  // about 18 minutes of frames

std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '%') {
      out += "%25";
    } else if (c == '\t') {
      out += "%09";
    } else if (c == '\n') {
      out += "%0A";
    } else {
      out += c;
    }
  }
  return out;
}

std::string Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const std::string_view code = text.substr(i + 1, 2);
      const char c = code == "25" ? '%' : code == "09" ? '\t' : code == "0A" ? '\n' : 0;
      if (c != 0) {
        out += c;
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(Unescaped(line.substr(0, tab)));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

// Follows the show in the child and writes the records when the process finishes.
class ShowRecorder final : public audio::LibraryObserver {
 public:
  ShowRecorder(host::HeadlessHost& host, int out) : host_(host), out_(out) {
    for (const CardBeat& beat : Card().beats) clips_ += beat.clip.empty() ? 0 : 1;
    timeline_.frames.reserve(kFramesReserved);
    audio::ObserveLibrary(this);
  }

  void StreamPlayed(DWORD handle, bool) override {
    timeline_.cueMs.push_back(NowMs());
    cue_ = handle;
  }

  void FramePresented(double ms) {
    const bool sounding = audio::ChannelSounding(cue_);
    timeline_.frames.push_back({ms, timeline_.cueMs.size(), sounding});
    if (timeline_.cueMs.size() == clips_ && !sounding && timeline_.endMs < 0) {
      timeline_.endMs = ms;
      host_.PressKeyAtMs(static_cast<std::uint32_t>(ms), VK_ESCAPE);
    }
  }

  // The file being opened: the one whose opening failed, else the picture being decoded, else
  // the file of the box before (a loader's box and the show's that follows it).
  void Box(const char* caption, const char* text) {
    std::string file = diag::LastFailedOpen();
    if (file.empty()) file = rt::Cp1252ToUtf8(rt::TakePictureName());
    if (file.empty()) file = boxFile_;
    boxFile_ = file;
    records_ += "box\t" + Escaped(caption) + "\t" + Escaped(text) + "\t" + Escaped(file) + "\n";
  }

  void Finish() {
    for (const PlayedBeat& beat : BeatLengths(timeline_, Card().beats)) {
      char line[64];
      std::snprintf(line, sizeof line, "beat\t%d\t%d\t%.1f\n", beat.number, beat.reached ? 1 : 0,
                    beat.ms);
      records_ += line;
    }
    records_ += timeline_.endMs >= 0 ? "end\t1\n" : "end\t0\n";
    for (std::size_t written = 0; written < records_.size();) {
      const ssize_t n = ::write(out_, records_.data() + written, records_.size() - written);
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    ::close(out_);
  }

 private:
  double NowMs() const { return host_.SamplesNow() * 1000.0 / host::kSampleRate; }

  host::HeadlessHost& host_;
  int out_;
  std::size_t clips_ = 0;
  DWORD cue_ = 0;
  ShowTimeline timeline_;
  std::string records_;
  std::string boxFile_;
};

[[noreturn]] void PlayInChild(const std::filesystem::path& card, int out) {
  if (::chdir(card.c_str()) != 0) {
    const std::string record = "problem\tcannot enter the card: " + Escaped(std::strerror(errno));
    [[maybe_unused]] const ssize_t n = ::write(out, record.data(), record.size());
    std::_Exit(2);
  }
  // The show's message box is told through the pipe: the platform's own copy of it on stderr
  // would stand beside the checker's report on the terminal.
  if (const int null = ::open("/dev/null", O_WRONLY); null >= 0) {
    ::dup2(null, STDERR_FILENO);
    ::close(null);
  }
  static host::HeadlessHost host;
  static ShowRecorder recorder(host, out);
  host.SetMessageBoxSink(
      [](const char* caption, const char* text) { recorder.Box(caption, text); });
  host.SetFrameSink(
      [](const host::HeadlessHost::Frame& frame) { recorder.FramePresented(frame.ms); });
  host.SetFinishSink([](int) { recorder.Finish(); });
  host.PressKeyAtMs(static_cast<std::uint32_t>(kShowLimitMs), VK_ESCAPE);
  programs::RunProcessOn(host);
}

ShowPlay ReadRecords(const std::string& records) {
  ShowPlay play;
  std::size_t from = 0;
  while (from < records.size()) {
    std::size_t end = records.find('\n', from);
    if (end == std::string::npos) end = records.size();
    const std::vector<std::string> fields =
        Fields(std::string_view(records).substr(from, end - from));
    from = end + 1;
    if (fields[0] == "box" && fields.size() == 4) {
      play.boxes.push_back({fields[1], fields[2], fields[3]});
    } else if (fields[0] == "beat" && fields.size() == 4) {
      play.beats.push_back(
          {std::atoi(fields[1].c_str()), fields[2] == "1", std::atof(fields[3].c_str())});
    } else if (fields[0] == "end" && fields.size() == 2) {
      play.ended = fields[1] == "1";
    } else if (fields[0] == "problem" && fields.size() == 2) {
      play.problem = fields[1];
    }
  }
  return play;
}

ShowPlay Unplayed(const std::string& problem) {
  ShowPlay play;
  play.problem = problem + ": " + std::strerror(errno);
  return play;
}

}  // namespace

ShowPlay PlayShow(const std::filesystem::path& card) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return Unplayed("no pipe to the show");
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return Unplayed("cannot start the show");
  if (child == 0) {
    ::close(pipeEnds[0]);
    PlayInChild(card, pipeEnds[1]);
  }
  ::close(pipeEnds[1]);
  std::string records;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    records.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeEnds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  ShowPlay play = ReadRecords(records);
  if (WIFSIGNALED(status) && play.problem.empty()) {
    play.problem = std::string("the show ended by signal ") + std::to_string(WTERMSIG(status)) +
                   " (" + strsignal(WTERMSIG(status)) + ")";
  } else if (records.empty() && play.problem.empty()) {
    play.problem = "the show ended without a word (exit code " +
                   std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
  }
  return play;
}

}  // namespace nl::card
