// Where MessageBoxA's copy of a box goes: stderr, unless a program that reports the boxes itself
// (the card checker, whose report names them) keeps them off it.
#pragma once

namespace nl::win32 {

void KeepBoxesOffStderr(bool off);

}  // namespace nl::win32
