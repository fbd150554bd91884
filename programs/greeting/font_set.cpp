// Reading the card's font files into faces, each file once, shared by the roles that use it.
#include "programs/greeting/font_set.h"

#include <array>
#include <vector>

#include "programs/greeting/face.h"

namespace nl::greeting {

// Loads the layout table's fonts and keeps them alive for shaping and drawing. Open starts
// FreeType, then asks FaceOf for each role's files in turn, and FaceOf reads a file once and hands
// the same face to later requests for that name. Faces owns the library and the faces, while the
// chains only point at them. Metrics leave here in em, so they hold for whatever size is drawn.
InkEm Face::InkOf(std::uint32_t glyph) const {
  hb_glyph_extents_t extents{};
  if (!hb_font_get_glyph_extents(shaper, glyph, &extents)) return {};
  const float em = 1.0f / unitsPerEm;
  return {extents.x_bearing * em, (extents.x_bearing + extents.width) * em, extents.y_bearing * em,
          (extents.y_bearing + extents.height) * em};
}

struct FontSet::Faces {
  FT_Library library = nullptr;
  std::vector<std::unique_ptr<Face>> faces;
  std::array<std::vector<const Face*>, kFontRoles> chains;

  // FreeType faces go before their library, and the file bytes, freed with the `faces` member
  // after this body, outlast the readers that use them in place.
  ~Faces() {
    for (auto& face : faces) {
      if (face->shaper) hb_font_destroy(face->shaper);
      if (face->outlines) FT_Done_Face(face->outlines);
    }
    if (library) FT_Done_FreeType(library);
  }

  // The face of `file`, read on first use.
  std::variant<const Face*, GreetingError> FaceOf(const std::string& file,
                                                  const FontSource& source);
};

namespace {

// The shaping side of a face read from `bytes`, or null when HarfBuzz finds no glyphs in it.
hb_font_t* ShaperOf(const std::vector<unsigned char>& bytes) {
  // The blob refers to `bytes` without copying, so the buffer must stay put and unchanged while
  // the font lives.
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<unsigned>(bytes.size()), HB_MEMORY_MODE_READONLY,
                                   nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  // The face holds its own reference to the blob, and the font one to the face, so dropping ours
  // frees nothing still in use.
  hb_blob_destroy(blob);
  hb_font_t* font = nullptr;
  if (hb_face_get_glyph_count(face) > 0) font = hb_font_create(face);
  hb_face_destroy(face);
  return font;
}

}  // namespace

std::variant<const Face*, GreetingError> FontSet::Faces::FaceOf(const std::string& file,
                                                                const FontSource& source) {
  for (const auto& face : faces) {
    if (face->file == file) return face.get();
  }
  auto face = std::make_unique<Face>();
  // `face->file` holds the place found for now, so that an unreadable file is reported by its
  // location.
  if (!source.Read(file, face->bytes, face->file)) {
    return FontError(GreetingError::Reason::kFontMissing, file, "not found in " + source.Where());
  }
  face->shaper = ShaperOf(face->bytes);
  if (!face->shaper ||
      FT_New_Memory_Face(library, face->bytes.data(), static_cast<FT_Long>(face->bytes.size()), 0,
                         &face->outlines) != 0) {
    face->outlines = nullptr;
    // The face is not yet in `faces`, so ~Faces would not release this.
    if (face->shaper) hb_font_destroy(face->shaper);
    return FontError(GreetingError::Reason::kFontUnreadable, face->file, "not a font file");
  }
  face->unitsPerEm = static_cast<float>(hb_face_get_upem(hb_font_get_face(face->shaper)));
  hb_font_extents_t extents{};
  hb_font_get_h_extents(face->shaper, &extents);
  face->ascender = extents.ascender / face->unitsPerEm;
  // HarfBuzz gives the descender as negative below the baseline: -250 at 1000 units per em becomes
  // 0.25.
  face->descender = -extents.descender / face->unitsPerEm;
  // From here on the requested name, which is what the search above compares.
  face->file = file;
  // The vector holds pointers, so its growth leaves the faces handed out earlier where they are.
  faces.push_back(std::move(face));
  return faces.back().get();
}

std::vector<std::filesystem::path> FolderList(std::string_view colonSeparated) {
  std::vector<std::filesystem::path> folders;
  while (!colonSeparated.empty()) {
    const std::size_t colon = colonSeparated.find(':');
    const std::string_view folder = colonSeparated.substr(0, colon);
    // Empty entries are skipped: "/a::/b" gives /a and /b.
    if (!folder.empty()) folders.emplace_back(folder);
    if (colon == std::string_view::npos) break;
    colonSeparated.remove_prefix(colon + 1);
  }
  return folders;
}

std::variant<FontSet, GreetingError> FontSet::Open(std::span<const std::filesystem::path> folders,
                                                   Fallbacks fallbacks) {
  return Open(FontFolders(folders), fallbacks);
}

std::variant<FontSet, GreetingError> FontSet::Open(const FontSource& source, Fallbacks fallbacks) {
  auto faces = std::make_unique<Faces>();
  if (FT_Init_FreeType(&faces->library) != 0) {
    // Keeps ~Faces from closing a library that did not start.
    faces->library = nullptr;
    return FontError(GreetingError::Reason::kFontUnreadable, "FreeType", "cannot start");
  }
  for (int role = 0; role < kFontRoles; ++role) {
    for (const char* file : TheCardLayout().fontFiles[role]) {
      auto face = faces->FaceOf(file, source);
      if (auto* error = std::get_if<GreetingError>(&face)) {
        // A chain is still empty at its first file, so that one stays required; a file that is
        // found but unreadable fails in either mode.
        const bool leftOut = fallbacks == Fallbacks::kThoseFound && !faces->chains[role].empty() &&
                             error->reason == GreetingError::Reason::kFontMissing;
        if (leftOut) continue;
        return std::move(*error);
      }
      faces->chains[role].push_back(std::get<const Face*>(face));
    }
  }
  return FontSet(std::move(faces));
}

FontSet::FontSet(std::unique_ptr<Faces> faces) : faces_(std::move(faces)) {}
// Defaulted here, where Faces is complete, as destroying the unique_ptr needs. A move passes on
// the pointer alone, so spans from Chain stay valid, but the moved-from set must not be asked for
// one.
FontSet::FontSet(FontSet&&) noexcept = default;
FontSet& FontSet::operator=(FontSet&&) noexcept = default;
FontSet::~FontSet() = default;

std::span<const Face* const> FontSet::Chain(FontRole role) const {
  return faces_->chains[static_cast<int>(role)];
}

}  // namespace nl::greeting
