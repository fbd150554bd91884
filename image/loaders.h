// The picture loaders: a JPEG or PNG file becomes a new DirectDraw surface of the picture's size.
//
// LoadJPG throws QN_Error on every failure ("Couldn't open JPEG-File!", "Unable to load the JPG
// File" after the library's own "JPEG Fatal Error" box, ...) and never returns null.
// LoadPNG is silent on a missing or undecodable file; its two callers differ in the surface caps,
// the step before the surface is created and what a failed creation does (PngTarget).
#pragma once

#include "platform/ddraw/ddraw.h"

IDirectDrawSurface7* LoadJPG(IDirectDraw7* lpDD, const char* path);
// The decoded picture: rows bottom-up, 3 bytes per pixel (blue, green, red), each row padded to
// a multiple of 4 bytes. Null after a library error (already shown). The caller deletes[] it.
unsigned char* DecodeJPG(const char* path, DWORD* width, DWORD* height);

// What a caller of LoadPNG does around the surface it receives.
struct PngTarget {
  DWORD caps;                        // surface caps of the new surface
  IDirectDrawSurface7** receiver;    // where the new surface goes
  void (*beforeCreate)(void* owner); // may be null
  void (*afterTransfer)(void* owner, DWORD width, DWORD height);
  bool throwOnCreateFailure;         // "Unable to load %s" instead of a silent return
  void* owner;
};

void LoadPNG(const char* path, const PngTarget& target);
