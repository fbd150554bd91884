// Entering the card, and the host that watches the show: every call goes through to the program's
// host; each presented frame is shown to the watcher, and the Escape it asks for comes out of
// PollInput once its time has come.
#include "programs/common/play_card.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/host/input_script.h"
#include "platform/win32/win32_types.h"
#include "programs/common/start_up.h"

namespace nl::programs {

namespace {

// Wraps the program's host so that the show's frames, waits and keys pass through code that can
// observe them. Presented frames drive the ShowWatcher; the Escape time it yields goes into a
// one-key InputScript, which PollInput consults later. CardPlay owns both the watcher and the
// wrapper, and a follower is attached to each of them before the process is started.
bool IsKey(const host::InputEvent& event) {
  return event.kind == host::InputKind::KeyDown || event.kind == host::InputKind::KeyUp;
}

}  // namespace

class CardPlay::WatchingHost final : public host::Host {
 public:
  WatchingHost(host::Host& inner, ShowWatcher& watcher, ShowEnd end)
      : inner_(inner), watcher_(watcher), end_(end) {}

  bool OpenWindow(const host::WindowRequest& request) override {
    return inner_.OpenWindow(request);
  }
  void CloseWindow() override { inner_.CloseWindow(); }
  void SetCursorVisible(bool visible) override { inner_.SetCursorVisible(visible); }
  void DesktopSize(int& width, int& height) override { inner_.DesktopSize(width, height); }
  bool PollInput(host::InputEvent& event) override {
    // A key the follower keeps is dropped and the next event is polled at once, so the show does
    // not mistake it for the end of the input.
    while (inner_.PollInput(event)) {
      if (!IsKey(event) || follower_ == nullptr || !follower_->TakesKey(event)) return true;
    }
    // Reached only when the inner host has no event left, so a person's input always goes ahead of
    // the scripted Escape.
    return escape_.TakeDue(inner_.NowMs(), frames_, event);
  }
  void Present(const std::uint32_t* pixels, int width, int height, int pitchBytes) override {
    if (follower_ != nullptr) follower_->FrameComing();
    inner_.Present(pixels, width, height, pitchBytes);
    ++frames_;
    watcher_.FramePresented(inner_.NowMs());
    if (follower_ != nullptr) follower_->FramePresented(inner_.NowMs());
    // Taking the time uses it up, whatever the ShowEnd: with ByThePerson it is dropped here and no
    // key is scheduled.
    std::optional<std::uint32_t> escapeMs = watcher_.TakeEscapeDueMs();
    if (escapeMs && end_ == ShowEnd::AfterTheClosingSong) {
      escape_.PressKeyAtMs(*escapeMs, VK_ESCAPE);
    }
  }
  std::uint32_t NowMs() override { return inner_.NowMs(); }
  void Idle() override {
    if (follower_ != nullptr) follower_->Waiting(inner_.NowMs());
    inner_.Idle();
  }
  int ShowMessageBox(const char* caption, const char* text, unsigned style) override {
    return inner_.ShowMessageBox(caption, text, style);
  }
  bool OpenAudio(host::AudioPull pull, void* user) override { return inner_.OpenAudio(pull, user); }
  void CloseAudio() override { inner_.CloseAudio(); }
  void SyncAudio() override { inner_.SyncAudio(); }
  void Finish(int exitCode) override { inner_.Finish(exitCode); }
  void Follow(ShowFollower& follower) { follower_ = &follower; }

 private:
  host::Host& inner_;
  ShowWatcher& watcher_;
  ShowEnd end_;
  host::InputScript escape_;
  std::uint64_t frames_ = 0;
  ShowFollower* follower_ = nullptr;
};

// The wrapper keeps a reference to watcher_, which is declared before watching_ and so is built
// before it and destroyed after it.
CardPlay::CardPlay(host::Host& host, ShowEnd end)
    : watching_(std::make_unique<WatchingHost>(host, watcher_, end)) {}

// Defined here, where WatchingHost is complete, because unique_ptr must see the whole class to
// delete it.
CardPlay::~CardPlay() = default;

// Clips reach the follower through the watcher; frames, waits and keys reach it through the
// wrapper. Both keep a bare pointer, so the follower must outlive their use of it.
void CardPlay::Follow(ShowFollower& follower) {
  watcher_.PassOnTo(&follower);
  watching_->Follow(follower);
}

int CardPlay::Play(const std::filesystem::path& card, const char* program) {
  if (::chdir(card.c_str()) != 0) {
    std::fprintf(stderr, "%s: cannot enter the card %s: %s\n", program, card.c_str(),
                 std::strerror(errno));
    return 2;
  }
  RunProcessOn(*watching_);
}

}  // namespace nl::programs
