// The latest opening that failed.
#include "platform/diag/failed_open.h"

#include <utility>

namespace nl::diag {
namespace {
std::string failedOpen;
}  // namespace

void NoteFailedOpen(std::string windowsPath) {
  failedOpen = std::move(windowsPath);
}

const std::string& LastFailedOpen() {
  return failedOpen;
}

}  // namespace nl::diag
