// The card as one HTML file that plays opened straight from the disk, as an e-mail or chat
// attachment is: the page of a built site (its index.html, the styles and scripts it names, the
// module) and a packed card, all inside the document.
//
// Contract: SinglePage reads `site` (a folder as `make web` writes it, or share/nopalum/web)
// and answers the document. In the page's index.html, each <link rel="stylesheet" href="F"> and
// <script src="F"></script> becomes the file's text inline; a script marked data-site-only (the
// greeting form and its renderer, which fetch fonts from the site) is left out, and the page says
// that making a card needs its web page. The files the page fetches at run time (the module's
// code, card.json and card.data) lie in the document gzip-compressed
// in base64, each in a <script type="application/octet-stream" data-file="NAME"> element before
// the page's scripts, and embedded_site.js, run first, answers the page's fetches from them.
// Throws std::runtime_error naming the file of the site that cannot be read.
#pragma once

#include <filesystem>
#include <string>

#include "programs/card_pack/card_pack.h"

namespace nl::cardpack {

// The site's files, besides the page's own scripts and styles, that the one file carries.
inline constexpr const char* kModuleCode = "nopalum.wasm";
inline constexpr const char* kEmbeddedSiteScript = "embedded_site.js";

std::string SinglePage(const std::filesystem::path& site, const PackedCard& card);

}  // namespace nl::cardpack
