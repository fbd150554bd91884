// The latest file whose opening failed, so that the report of a message box that names no file
// ("Couldn't open JPEG-File!") can say which file it was. The runtime notes each opening.
#pragma once

#include <string>

namespace nl::diag {

// Notes an opening: the Windows path (UTF-8) of a file that failed to open, or "" when one opened.
void NoteFailedOpen(std::string windowsPath);
// The latest file whose opening failed, or "" once an opening has succeeded since.
const std::string& LastFailedOpen();

}  // namespace nl::diag
