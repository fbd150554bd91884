// The checker on the files a command has just changed, so that the card maker sees at once what
// the show will make of them.
//
// CheckChangedFiles  reads the changed pictures and clips of the card in `card` as `nopalum-card
//                    check` does, with the other frames of their looks (frames of one size) and
//                    the patches that lie on a changed picture (an eyes patch on a new kitchen),
//                    and returns the findings about any of these. It never throws: a folder that
//                    cannot be entered gives one finding that says so.
// CheckedChangedFiles  the same findings as lines under a heading, or a line saying there are
//                    none, to print after a command's own report.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "programs/card/card_check.h"

namespace nl::card {

std::vector<Finding> CheckChangedFiles(const std::filesystem::path& card,
                                       const std::vector<CardFile>& changed);
std::string CheckedChangedFiles(const std::filesystem::path& card,
                                const std::vector<CardFile>& changed);

}  // namespace nl::card
