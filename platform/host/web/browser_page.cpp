// The browser's page: each operation is a call into the module's `nlPage` object (page.js).
#include "platform/host/web/browser_page.h"

#include <emscripten.h>

namespace {

// clang-format off
EM_JS(void, nl_page_show, (const std::uint8_t* rgba, int width, int height, int firstRow,
                           int endRow, double number), {
  Module.nlPage.show(HEAPU8.buffer, rgba, width, height, firstRow, endRow, number);
});
// The await suspends the whole C++ call stack through Asyncify until the page's promise settles,
// so the caller carries on as if the call had simply blocked. Without it the call would return at
// once and the browser would get no turn.
EM_ASYNC_JS(void, nl_page_wait_for_animation_frame, (), {
  await Module.nlPage.nextAnimationFrame();
});
EM_ASYNC_JS(void, nl_page_yield_briefly, (), {
  await Module.nlPage.yieldBriefly();
});
EM_ASYNC_JS(void, nl_page_wait_briefly, (), {
  await Module.nlPage.waitBriefly();
});
EM_JS(double, nl_page_now_ms, (), { return Module.nlPage.nowMs(); });
EM_JS(int, nl_page_window_width, (), { return Module.nlPage.windowWidth(); });
EM_JS(int, nl_page_window_height, (), { return Module.nlPage.windowHeight(); });
EM_JS(void, nl_page_set_cursor_visible, (int visible), {
  Module.nlPage.setCursorVisible(visible !== 0);
});
EM_JS(int, nl_page_next_key, (), { return Module.nlPage.nextKey(); });
EM_JS(int, nl_page_open_sound, (), { return Module.nlPage.openSound() ? 1 : 0; });
EM_JS(void, nl_page_close_sound, (), { Module.nlPage.closeSound(); });
EM_JS(int, nl_page_sound_frames_wanted, (), { return Module.nlPage.soundFramesWanted(); });
// The array is a view straight into the module's memory, not a copy: `interleaved` serves as the
// byte offset, and the length counts floats, so 4096 frames make 8192 floats. WebHost mixes its
// next block into the same buffer, so the page has to take the samples before it returns.
EM_JS(void, nl_page_play_sound, (const float* interleaved, int frames), {
  Module.nlPage.playSound(new Float32Array(HEAPF32.buffer, interleaved, frames * 2));
});
// The path is decoded to a JavaScript string before the wait begins, so the C string is not read
// again after the suspension.
EM_ASYNC_JS(void, nl_page_wait_for_file, (const char* path), {
  await Module.nlPage.waitForFile(UTF8ToString(path));
});
EM_JS(void, nl_page_show_message_box, (const char* caption, const char* text), {
  Module.nlPage.showMessageBox(UTF8ToString(caption), UTF8ToString(text));
});
EM_JS(void, nl_page_ended, (int exitCode), { Module.nlPage.ended(exitCode); });
// clang-format on

constexpr int kKeyDownBit = 1 << 16;  // nextKey(): the VK code, with this bit for a press
constexpr int kVirtualKeyMask = 0xFFFF;

}  // namespace

namespace nl::host {

void BrowserPage::Show(const std::uint8_t* rgba, int width, int height, pixels::RowSpan changed,
                       std::uint64_t number) {
  // A double crosses to JavaScript as a plain number and holds each whole frame number exactly up
  // to 2^53.
  nl_page_show(rgba, width, height, changed.first, changed.end, static_cast<double>(number));
}

void BrowserPage::WaitForAnimationFrame() {
  nl_page_wait_for_animation_frame();
}

void BrowserPage::YieldBriefly() {
  nl_page_yield_briefly();
}

void BrowserPage::WaitBriefly() {
  nl_page_wait_briefly();
}

double BrowserPage::NowMs() {
  return nl_page_now_ms();
}

void BrowserPage::WindowSize(int& width, int& height) {
  width = nl_page_window_width();
  height = nl_page_window_height();
}

void BrowserPage::SetCursorVisible(bool visible) {
  nl_page_set_cursor_visible(visible ? 1 : 0);
}

bool BrowserPage::NextKey(InputEvent& event) {
  int key = nl_page_next_key();
  // A negative value means the queue is empty, and `event` is then left as it was.
  if (key < 0) return false;
  // For example 0x1001B becomes KeyDown with code 0x1B, and 0x001B becomes KeyUp with the same
  // code.
  event = InputEvent{(key & kKeyDownBit) != 0 ? InputKind::KeyDown : InputKind::KeyUp,
                     static_cast<std::uint32_t>(key & kVirtualKeyMask)};
  return true;
}

bool BrowserPage::OpenSound() {
  return nl_page_open_sound() != 0;
}

void BrowserPage::CloseSound() {
  nl_page_close_sound();
}

std::uint32_t BrowserPage::SoundFramesWanted() {
  int wanted = nl_page_sound_frames_wanted();
  // A negative count becomes 0 here; cast directly, -1 would turn into 4294967295 and make
  // WebHost's pump mix its full limit.
  return wanted > 0 ? static_cast<std::uint32_t>(wanted) : 0;
}

void BrowserPage::PlaySound(const float* interleaved, std::uint32_t frames) {
  nl_page_play_sound(interleaved, static_cast<int>(frames));
}

void BrowserPage::WaitForFile(const char* path) {
  nl_page_wait_for_file(path);
}

void BrowserPage::ShowMessageBox(const char* caption, const char* text) {
  nl_page_show_message_box(caption, text);
}

void BrowserPage::Ended(int exitCode) {
  nl_page_ended(exitCode);
}

}  // namespace nl::host
