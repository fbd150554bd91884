// A new card to start from: a copy of a card's folder (the default card) in a folder of its own.
//
// Contract: `into` must not exist or be an empty folder; nothing is written otherwise. Returns ""
// on success, else a sentence saying what went wrong.
#pragma once

#include <filesystem>
#include <string>

namespace nl::card {

std::string CopyCard(const std::filesystem::path& from, const std::filesystem::path& into);

}  // namespace nl::card
