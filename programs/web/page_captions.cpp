// PageCaptions and nl_caption_table: the caption timer's clips and the card's caption files, for
// the page.
#include "programs/web/page_captions.h"

#include <emscripten/emscripten.h>

#include <string>

#include "platform/diag/trace.h"
#include "programs/captions/caption_file.h"

namespace {

constexpr const char* kCardFolder = "/card";

EM_JS(void, nl_page_caption, (const char* clip), {
  if (Module.nlPage.caption) Module.nlPage.caption(UTF8ToString(clip));
});

}  // namespace

namespace nl::web {

void PageCaptions::StreamPlayed(DWORD handle, bool played) {
  timer_.StreamPlayed(handle, played);
}

void PageCaptions::FrameComing() {
  timer_.FrameComing();
  Tell();
}

void PageCaptions::Waiting(std::uint32_t ms) {
  timer_.FrameComing();
  Tell();
  timer_.Waited(ms);
}

void PageCaptions::Tell() {
  const std::string_view clip = timer_.CurrentClip();
  if (clip == told_) return;
  told_ = clip;
  nl_page_caption(std::string(clip).c_str());
}

void PageCaptions::FramePresented(std::uint32_t ms) {
  timer_.FramePresented(ms);
}

}  // namespace nl::web

extern "C" {

// The card's captions as JSON: [{"tag": "en", "lines": {"01tl-Bonjour.mp3": "Boy: Hello!", ...}},
// ...], the languages in the order of their tags; [] for a card without captions. Valid until the
// next call.
EMSCRIPTEN_KEEPALIVE const char* nl_caption_table() {
  static std::string table;
  const nl::captions::CardCaptions captions = nl::captions::ReadCardCaptions(kCardFolder);
  table = "[";
  for (const nl::captions::CaptionLanguage& language : captions.languages) {
    if (table.size() > 1) table += ',';
    table += "{\"tag\":";
    nl::diag::AppendJsonString(table, language.tag);
    table += ",\"lines\":{";
    bool first = true;
    for (const auto& [clip, text] : language.lines) {
      if (!first) table += ',';
      first = false;
      nl::diag::AppendJsonString(table, clip);
      table += ':';
      nl::diag::AppendJsonString(table, text);
    }
    table += "}}";
  }
  table += ']';
  return table.c_str();
}

}  // extern "C"
