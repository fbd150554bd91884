// The picture loaders: a JPEG or PNG file becomes a new DirectDraw surface of the picture's size.
//
// LoadJPG throws QN_Error on every failure ("Couldn't open JPEG-File!", "Unable to load the JPG
// File" after the library's own "JPEG Fatal Error" box, ...) and never returns null. The caller
// owns the surface.
// LoadPNG is silent on a missing or undecodable file; its two callers differ in the surface caps,
// the step before the surface is created and what a failed creation does (PngTarget).
//
// The loaders are a library of their own (nl_image) but not independent of the engine: failures
// are thrown as the engine's QN_Error, and LoadPNG creates its surface on the display's DirectDraw
// object (engine/display.h), as the engine's bitmaps and sprites expect.
#pragma once

#include "platform/ddraw/ddraw.h"

struct jpeg_common_struct;

IDirectDrawSurface7* LoadJPG(IDirectDraw7* lpDD, const char* path);
// The decoded picture: rows bottom-up, 3 bytes per pixel (blue, green, red), each row padded to
// a multiple of 4 bytes. Null after a library error (already shown in the "JPEG Fatal Error"
// box). Throws QN_Error "Couldn't open JPEG-File!". The caller deletes[] it.
unsigned char* DecodeJPG(const char* path, DWORD* width, DWORD* height);
// The decoder's error_exit: shows the library's text, then jumps back into DecodeJPG.
[[noreturn]] void JPGErrorExit(jpeg_common_struct* cinfo);

// What a caller of LoadPNG does around the surface it receives. The steps run only for a file
// that decoded; neither may longjmp, both may throw.
struct PngTarget {
  DWORD caps;  // surface caps of the new surface
  // Runs once the image is decoded, before its surface is created; returns where the new
  // surface goes.
  IDirectDrawSurface7** (*beforeCreate)(void* owner);
  // Runs after the rows reached the surface (image size in pixels).
  void (*afterTransfer)(void* owner, DWORD width, DWORD height);
  bool throwOnCreateFailure;  // "Unable to load %s" instead of a silent return
  void* owner;
};

// Every exit, silent or thrown, has destroyed the decoder, freed the rows and closed the file.
void LoadPNG(const char* path, const PngTarget& target);
