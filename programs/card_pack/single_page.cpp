// The site's index.html with its styles and scripts inline, and the files it fetches embedded.
#include "programs/card_pack/single_page.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <stdexcept>

#include "programs/card_pack/embedded_bytes.h"
#include "programs/card_pack/whole_file.h"

namespace nl::cardpack {
namespace {

namespace fs = std::filesystem;

// A site's file named by the page: a plain name in the site's folder, nothing above it.
fs::path SiteFile(const fs::path& site, const std::string& name) {
  const fs::path relative = fs::path(name).lexically_normal();
  if (name.empty() || relative.is_absolute() || *relative.begin() == "..") {
    throw std::runtime_error((site / "index.html").string() + ": names a file outside the site (" +
                             name + ")");
  }
  return site / relative;
}

void ReplaceAll(std::string& text, const std::string& lowerNeedle, const std::string& by) {
  std::string lowered = text;
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (size_t at = lowered.rfind(lowerNeedle); at != std::string::npos;
       at = at == 0 ? std::string::npos : lowered.rfind(lowerNeedle, at - 1)) {
    text.replace(at, lowerNeedle.size(), by);
  }
}

// A script's text as the inside of a <script> element: the sequences that would end the element
// early or change how the HTML parser reads it, "</script" and "<!--", are written with an
// escape that means the same characters in the strings, patterns and comments they appear in.
std::string InlineScript(std::string script) {
  ReplaceAll(script, "</script", "<\\/script");
  ReplaceAll(script, "<!--", "<\\x21--");
  return "<script>\n" + script + "</script>";
}

std::string EmbeddedFile(const std::string& name, const std::string& bytes) {
  return "<script type=\"application/octet-stream\" data-file=\"" + name + "\">" +
         Base64(Gzipped(bytes)) + "</script>\n";
}

// Each match of `pattern` in `text` replaced by what `by` answers for it.
template <typename Replacement>
std::string ReplaceMatches(const std::string& text, const std::regex& pattern, Replacement by) {
  std::string out;
  auto last = text.cbegin();
  for (std::sregex_iterator match(text.begin(), text.end(), pattern), end; match != end; ++match) {
    out.append(last, text.cbegin() + match->position());
    out += by(*match);
    last = text.cbegin() + match->position() + match->length();
  }
  out.append(last, text.cend());
  return out;
}

}  // namespace

std::string SinglePage(const fs::path& site, const PackedCard& card) {
  const std::string index = ReadWholeFile(site / "index.html");

  const std::regex stylesheet(R"re(<link rel="stylesheet" href="([^"]+)">)re");
  std::string page = ReplaceMatches(index, stylesheet, [&](const std::smatch& link) {
    return "<style>\n" + ReadWholeFile(SiteFile(site, link[1])) + "</style>";
  });

  const std::regex script(R"re(([ \t]*)<script src="([^"]+)"([^>]*)></script>\n?)re");
  std::string embedded = EmbeddedFile(kCardManifestName, CardManifest(card)) +
                         EmbeddedFile(kCardDataName, card.data) +
                         EmbeddedFile(kModuleCode, ReadWholeFile(SiteFile(site, kModuleCode)));
  embedded += InlineScript(ReadWholeFile(site / kEmbeddedSiteScript)) + "\n";
  bool first = true;
  page = ReplaceMatches(page, script, [&](const std::smatch& tag) {
    const bool siteOnly = tag.str(3).find("data-site-only") != std::string::npos;
    std::string element =
        siteOnly ? "" : tag.str(1) + InlineScript(ReadWholeFile(SiteFile(site, tag[2]))) + "\n";
    if (first) element = embedded + element;
    first = false;
    return element;
  });
  if (first) throw std::runtime_error((site / "index.html").string() + ": names no script");
  return page;
}

}  // namespace nl::cardpack
