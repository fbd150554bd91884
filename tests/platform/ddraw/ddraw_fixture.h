// A DirectDraw object on the headless host for one test, with helpers that write and read tiny
// pictures as rows of letters ('R' red, 'G' green, 'B' blue, 'W' white, 'M' magenta, 'Y'
// yellow, 'C' cyan, '.' black; '?' for any other colour when read back).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ddraw/ddraw.h"
#include "platform/ddraw/surface_pixels.h"
#include "tests/support/frame_capture.h"
#include "tests/support/headless_fixture.h"

using Lines = std::vector<std::string>;

std::uint32_t ColorOf(char letter);
char LetterOf(std::uint32_t color);

class DDrawTest : public nl::test::HeadlessHostTest {
 protected:
  static constexpr DWORD kSystem = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  static constexpr DWORD kVideo = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;

  using Presented = nl::test::CapturedFrame;

  void SetUp() override;
  void TearDown() override;

  // A surface that the fixture releases at the end of the test.
  IDirectDrawSurface7* Make(int width, int height, DWORD caps = kSystem);
  IDirectDrawSurface7* Picture(const Lines& rows, DWORD caps = kSystem);
  static void Paint(IDirectDrawSurface7* surface, const Lines& rows);
  static Lines Read(IDirectDrawSurface7* surface);
  static Lines Read(const Presented& frame);
  static DDSURFACEDESC2 Desc(DWORD flags, DWORD caps, DWORD width = 0, DWORD height = 0);
  void Keep(IDirectDrawSurface7* surface) { kept_.push_back(surface); }
  void Forget(IDirectDrawSurface7* surface) { std::erase(kept_, surface); }

  IDirectDraw7* dd = nullptr;
  std::vector<Presented> frames;

 private:
  std::vector<IDirectDrawSurface7*> kept_;
};
