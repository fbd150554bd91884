// The card packed for the web page: its files one after another in card.data, and card.json,
// which says where each one lies, so that the page can write them into the module's file system
// under /card before (or while) the show starts.
//
// card.json: {"size": <bytes of card.data>,
//             "files": [{"path": "Artworks/a.jpg", "offset": <bytes>, "size": <bytes>}, ...]}
// with one line per file. Paths are relative to the card's folder, "/" between folders, UTF-8.
//
// Contract: PackCard packs every regular file below `card` (symbolic links followed), first the
// card's own files in the order the show first opens them (the card's description; a name that
// differs only in letter case counts as the show's, which finds it so), then every other file
// (Greeting/, Captions/, ...) sorted by path. Names starting with "." are left out with all they
// hold: they are the tools' own, such as the copies `.replaced/` keeps of replaced files, which
// the page never reads and which the person may not mean to send. Throws std::runtime_error
// naming the file or folder that cannot be read or whose name is not UTF-8 (the page could not
// write it under the same name). WritePackedCard writes card.data and card.json into `folder`,
// each replacing the one before only once whole; it throws std::runtime_error naming the file it
// could not write.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace nl::cardpack {

struct PackedFile {
  std::string path;                    // relative to the card, "/" between folders, UTF-8
  std::uint64_t offset = 0, size = 0;  // bytes in the data
};

struct PackedCard {
  std::vector<PackedFile> files;  // in the order they lie in `data`
  std::string data;               // every file's bytes, one after another
};

inline constexpr const char* kCardManifestName = "card.json";
inline constexpr const char* kCardDataName = "card.data";

PackedCard PackCard(const std::filesystem::path& card);
std::string CardManifest(const PackedCard& packed);
void WritePackedCard(const PackedCard& packed, const std::filesystem::path& folder);

}  // namespace nl::cardpack
