// FFmpeg's libraries as nl_sound_import uses them: their error codes in words, and their log kept
// off the terminal (their failures reach people as our own messages).
#pragma once

#include <string>

namespace nl::card {

std::string AvErrorText(int code);
void QuietAvLog();

}  // namespace nl::card
