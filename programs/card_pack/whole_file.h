// Whole files read and written for the card packer. WriteWholeFile writes `contents` beside
// `path` under a temporary name and renames it into place once it is whole, so that a failed
// write (a full disk, a folder that cannot be written) leaves nothing behind and whatever stood at
// `path` untouched. Both throw std::runtime_error naming the file and saying why.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace nl::cardpack {

std::string ReadWholeFile(const std::filesystem::path& path);
void WriteWholeFile(const std::filesystem::path& path, std::string_view contents);

}  // namespace nl::cardpack
