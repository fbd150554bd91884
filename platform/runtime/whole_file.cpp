// ReadWholeFile: the size first, checked, then one allocation and one read.
#include "platform/runtime/whole_file.h"

namespace rt {
namespace {

// The size of `file` in bytes, or -1 when it cannot be told; the file is left at its start.
long SizeOf(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(file);
  if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) return -1;
  return size;
}

}  // namespace

bool ReadWholeFile(std::FILE* file, std::vector<std::uint8_t>& data, std::size_t maxBytes) {
  const long size = SizeOf(file);
  bool ok = size >= 0 && static_cast<unsigned long>(size) <= maxBytes;
  try {
    if (ok) data.resize(static_cast<std::size_t>(size));
  } catch (...) {
    std::fclose(file);
    throw;
  }
  ok = ok && std::fread(data.data(), 1, data.size(), file) == data.size();
  std::fclose(file);
  return ok;
}

}  // namespace rt
