// Where FontSet::Open reads the card's font files, each looked up by its file name.
//
// Contract: Read puts the whole file named `file` into `bytes` and answers true with `foundAt`
// naming where it lay (for the messages of a file that is no font), or answers false when the
// source has no such file. Where() names the source itself, for the message of a missing file.
//   FontFolders  the files in folders, looked up in order (the programs: font_folders.h)
//   FontFiles    files held in memory by name (the page's module, given the fonts the page has
//                downloaded), each with the name of the file it came from (a face's lighter part
//                is handed over under the face's name); Add replaces a file of the same name
#pragma once

#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace nl::greeting {

class FontSource {
 public:
  virtual ~FontSource() = default;
  virtual bool Read(const std::string& file, std::vector<unsigned char>& bytes,
                    std::string& foundAt) const = 0;
  virtual std::string Where() const = 0;
};

class FontFolders final : public FontSource {
 public:
  explicit FontFolders(std::span<const std::filesystem::path> folders) : folders_(folders) {}
  bool Read(const std::string& file, std::vector<unsigned char>& bytes,
            std::string& foundAt) const override;
  std::string Where() const override;

 private:
  std::span<const std::filesystem::path> folders_;
};

class FontFiles final : public FontSource {
 public:
  explicit FontFiles(std::string where) : where_(std::move(where)) {}
  void Add(const std::string& file, std::vector<unsigned char> bytes, std::string from);
  bool Read(const std::string& file, std::vector<unsigned char>& bytes,
            std::string& foundAt) const override;
  std::string Where() const override { return where_; }

 private:
  std::string where_;
  struct Held {
    std::string from;
    std::vector<unsigned char> bytes;
  };
  std::map<std::string, Held> files_;
};

}  // namespace nl::greeting
