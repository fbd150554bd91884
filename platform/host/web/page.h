// What the web host needs of the page around it: a canvas, the browser's event loop and clock,
// the keyboard, the audio graph and the page's own boxes. The browser's page (browser_page.h)
// reaches the page's script; tests use a page of their own.
//
// Units: time in milliseconds (the show's clock, any origin); pictures are RGBA,
// 4 bytes a pixel, rows packed; sound is interleaved stereo float at 44100 Hz, in sample frames.
// Everything is called on the program's thread; the calls that yield let the browser run (and the
// page call back into nothing of ours) before they return.
#pragma once

#include <cstdint>

#include "platform/host/host.h"
#include "platform/pixels/frame_memory.h"

namespace nl::host {

class Page {
 public:
  virtual ~Page() = default;

  // The show's frame `number` (1 for the first): the picture (width x height) in which only the
  // rows `changed` differ from the one shown before; those rows are drawn into the canvas's
  // backing store, none when the span is empty. The picture is read during the call only.
  virtual void Show(const std::uint8_t* rgba, int width, int height, pixels::RowSpan changed,
                    std::uint64_t number) = 0;
  // Yields until the browser's next animation frame, and longer while the page holds the show.
  virtual void WaitForAnimationFrame() = 0;
  // Yields to the browser for one turn of its event loop, without a timer's wait: the browser runs
  // what it has waiting (keys, sound messages, an animation frame that is due) before it returns.
  virtual void YieldBriefly() = 0;
  // Yields to the browser until about a millisecond has passed (its timers may make it a few), as
  // the program's own idle does: for a wait of the show that presents no frames.
  virtual void WaitBriefly() = 0;
  // The show's clock: the page's high-resolution clock, standing still while the page is hidden
  // (the yields above come back only once it shows again).
  virtual double NowMs() = 0;
  virtual void WindowSize(int& width, int& height) = 0;
  virtual void SetCursorVisible(bool visible) = 0;

  // The next key pressed or released on the page (KeyDown or KeyUp with its VK code), if any.
  virtual bool NextKey(InputEvent& event) = 0;

  // Sound: true when the page's audio graph plays; what it is sent is queued and played in order.
  virtual bool OpenSound() = 0;
  virtual void CloseSound() = 0;
  // How many frames the graph takes now to keep its queue as long as it wants it.
  virtual std::uint32_t SoundFramesWanted() = 0;
  virtual void PlaySound(const float* interleaved, std::uint32_t frames) = 0;

  // Yields until the file at `path` (absolute) is in the module's file system, when it is one of
  // the card's files that the page is still downloading; at once for any other path. When the
  // download fails the page says why and the file stays missing.
  virtual void WaitForFile(const char* path) = 0;

  // The show's message box, shown over the picture; the page stays as it is afterwards.
  virtual void ShowMessageBox(const char* caption, const char* text) = 0;
  // The process ends with this code; the last picture stays.
  virtual void Ended(int exitCode) = 0;
};

}  // namespace nl::host
