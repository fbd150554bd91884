// Starting nopalum-render with fork and exec, and the scratch cards of the damaged-card tests.
#include "tests/show/render_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/card_files.h"

namespace nl::test {
namespace fs = std::filesystem;

namespace {

// Runs the renderer as a child process and passes its results through files: trace.jsonl,
// stderr.txt and exit_code in one folder. RenderInto writes that folder and then reads it back
// with ReadRender, so a fresh run and a stored one yield their result by the same path. Render
// does this in a scratch folder it deletes afterwards. CardCopy builds a tree of links that a run
// can use as its card.
fs::path MakeScratchDir(const char* prefix) {
  std::string pattern = (fs::temp_directory_path() / prefix).string() + "XXXXXX";
  const char* made = ::mkdtemp(pattern.data());
  if (made == nullptr) ADD_FAILURE() << "mkdtemp failed";
  return made == nullptr ? fs::path() : fs::path(made);
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> CommandLine(const RenderRun& run, const fs::path& trace) {
  std::vector<std::string> args = {NL_RENDER_PATH, "--trace", trace.string()};
  if (!run.card.empty()) args.insert(args.end(), {"--card", run.card.string()});
  for (int at : run.escapeAtMs) args.insert(args.end(), {"--escape-at-ms", std::to_string(at)});
  for (const std::string& fault : run.faults) args.insert(args.end(), {"--fail", fault});
  if (!run.wav.empty()) args.insert(args.end(), {"--wav", run.wav.string()});
  if (!run.frames.empty()) args.insert(args.end(), {"--frames", run.frames.string()});
  args.insert(args.end(), run.extraArgs.begin(), run.extraArgs.end());
  return args;
}

int RunAndWait(const std::vector<std::string>& args, const fs::path& errors) {
  pid_t child = ::fork();
  if (child == 0) {
    // Redirected before execv, since the new program inherits the open descriptor.
    std::FILE* err = std::freopen(errors.c_str(), "w", stderr);
    // _exit skips the exit handlers and stdio buffers copied from the test process, which would
    // otherwise run or be flushed twice.
    if (err == nullptr) ::_exit(126);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  // A child ended by a signal, such as an abort, has no exit status and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

RenderResult Render(const RenderRun& run) {
  fs::path scratch = MakeScratchDir("nl-render-");
  RenderResult result = RenderInto(run, scratch);
  fs::remove_all(scratch);
  return result;
}

RenderResult RenderInto(const RenderRun& run, const fs::path& dir) {
  const int exitCode = RunAndWait(CommandLine(run, dir / "trace.jsonl"), dir / "stderr.txt");
  // The temporary stream closes at the end of this statement, so the code is on disk before
  // ReadRender opens it.
  std::ofstream(dir / "exit_code") << exitCode << '\n';
  return ReadRender(dir);
}

RenderResult ReadRender(const fs::path& dir) {
  RenderResult result;
  // A failed number parse stores 0, which would look like success, hence the explicit -1.
  if (!(std::ifstream(dir / "exit_code") >> result.exitCode)) result.exitCode = -1;
  result.errors = ReadWhole(dir / "stderr.txt");
  if (std::FILE* file = std::fopen((dir / "trace.jsonl").c_str(), "r")) {
    result.trace = ReadTrace(file);
    std::fclose(file);
  }
  return result;
}

CardCopy::CardCopy() : dir_(MakeScratchDir("nl-card-")) {
  // The iterator yields a folder before its contents, so the parent of each link already exists.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(CardDir())) {
    fs::path relative = fs::relative(entry.path(), CardDir());
    if (entry.is_directory()) {
      fs::create_directories(dir_ / relative);
    } else {
      fs::create_symlink(entry.path(), dir_ / relative);
    }
  }
}

CardCopy::~CardCopy() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

void CardCopy::Remove(const std::string& file) {
  EXPECT_TRUE(fs::remove(dir_ / file)) << file << " is not in the card";
}

void CardCopy::Replace(const std::string& file, const std::string& contents) {
  // Without this, the stream would open the link and overwrite the default card's own file.
  Remove(file);
  std::ofstream(dir_ / file, std::ios::binary) << contents;
}

}  // namespace nl::test
