// Any pictures made into card files: the pictures given for the files a name stands for (files,
// or folders of them), each read by the greeting's photo loader (turned upright by its EXIF
// orientation; folders, FIFOs and pictures over the pixel limit refused without reading them),
// converted for what the show does with the card file (picture_conversion.h) and encoded in the
// card file's format (a JPEG for a background, a PNG for the others).
//
// Contract: ImportPictures reads, besides the pictures, the card in `card`: the picture each
// placed target lies on, and the size of its look's other frames. It writes nothing. All the
// pictures of one import together may hold at most greeting::kPhotoPixelLimit pixels. A SIGINT
// or SIGTERM noted by programs::WatchForInterruption ends it between two pictures. Every
// failure comes back as one sentence naming the file, and then no file comes back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "programs/card/card_description.h"
#include "programs/card/picture_conversion.h"

namespace nl::card {

struct PictureRequest {
  std::vector<CardFile> targets;      // the card files to make, frames in their order
  std::vector<std::string> pictures;  // the picture files or folders given for them
  Fit fit = Fit::Fill;                // for a background
  std::uint32_t bars = 0;             // for a background fitted whole: 0xRRGGBB
};

struct ImportedFile {
  CardFile file;
  std::string bytes;  // the whole file
  std::string from;   // the picture it was made from
  int width = 0, height = 0;
};

struct PictureImport {
  std::vector<ImportedFile> files;  // one per target, in the same order
  std::vector<std::string> notes;   // what the maker should know about how they were made
  std::string problem;              // "" when every file was made
};

PictureImport ImportPictures(const std::filesystem::path& card, const PictureRequest& request);

// The pictures a list of files and folders gives: a folder's PNG and JPEG files in name order
// (numbers in names by their value); a folder without one is a problem, in `problem`.
std::vector<std::string> PictureFiles(const std::vector<std::string>& given, std::string& problem);

}  // namespace nl::card
