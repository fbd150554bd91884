// A card report as people read it (a table for a terminal) and as tools read it (one JSON
// object). File names are written in UTF-8; the show's own bytes are Windows-1252.
#pragma once

#include <string>

#include "programs/card/card_check.h"

namespace nl::card {

std::string ReportAsTable(const CardReport& report);
std::string ReportAsJson(const CardReport& report);
// One line per finding: "warning: FILE: WHAT".
std::string FindingLines(const std::vector<Finding>& findings);

}  // namespace nl::card
