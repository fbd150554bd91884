// Matching a name given on the command line against the card's file names and series.
#include "programs/card/card_file_names.h"

#include <cctype>
#include <string>

namespace nl::card {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// The last part of a path, after its folders.
std::string_view LastPart(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view WithoutExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

// "vd-nopalum-2ep-bla03" -> "vd-nopalum-2ep-bla", "vd-nopalum-1erp-07" -> "vd-nopalum-1erp";
// "" for a name that ends without a number.
std::string_view SeriesOf(std::string_view stem) {
  std::size_t end = stem.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(stem[end - 1]))) --end;
  if (end == stem.size()) return {};
  while (end > 0 && stem[end - 1] == '-') --end;
  return stem.substr(0, end);
}

}  // namespace

std::vector<CardFile> CardFilesNamed(std::string_view name) {
  const std::string given = Lower(LastPart(name));
  const std::string givenStem(WithoutExtension(given));
  std::string givenSeries(givenStem);
  while (!givenSeries.empty() && givenSeries.back() == '-') givenSeries.pop_back();
  std::vector<CardFile> series;
  for (const CardFile& file : Card().files) {
    const std::string own = Lower(LastPart(file.utf8));
    const std::string_view stem = WithoutExtension(own);
    if (given == own || (given == givenStem && stem == givenStem)) return {file};
    if (!givenSeries.empty() && SeriesOf(stem) == givenSeries) series.push_back(file);
  }
  return series;
}

}  // namespace nl::card
