/*
 * Holds the shared helpers behind the standard controls. It has DPI scaling that leaves values
 * alone when there is no manager, and image attributes drawn only when their file exists. It turns
 * alignment words into DrawText bits and edits UTF-8 by code point, and it mixes colours per
 * channel. Its markup painter runs in two steps: ParseHtml splits the text into runs that each
 * have one colour and font, and DrawHtmlText measures those runs into lines and then draws each
 * line with the requested alignment.
 */
#include "uilib/controls/UIControlUtils.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "uilib/core/UIManager.h"
#include "uilib/core/UIString.h"

namespace DuiLib {

// With no manager the value comes back unscaled.
int ScaleDpi(const CPaintManagerUI* manager, int value) {
  return manager ? manager->GetDPIObj()->Scale(value) : value;
}
RECT ScaleDpi(const CPaintManagerUI* manager, RECT rc) {
  return manager ? manager->GetDPIObj()->Scale(rc) : rc;
}
SIZE ScaleDpi(const CPaintManagerUI* manager, SIZE sz) {
  return manager ? manager->GetDPIObj()->Scale(sz) : sz;
}

namespace {

// Value of key='...' inside an image description, or empty.
std::string_view ImageField(std::string_view image, std::string_view key) {
  // Only the first "key='" is used, and the value runs to the next single quote. For example, dest
  // in "file='a.png' dest='0,0,16,16'" gives "0,0,16,16". A missing closing quote gives an empty
  // result.
  std::string needle = std::string(key) + "='";
  size_t pos = image.find(needle);
  if (pos == std::string_view::npos) return {};
  pos += needle.size();
  size_t end = image.find('\'', pos);
  if (end == std::string_view::npos) return {};
  return image.substr(pos, end - pos);
}

}  // namespace

std::string ExistingImagePath(const CPaintManagerUI* manager, std::string_view image) {
  if (!manager) return {};
  std::string file = ParseImageFile(image);
  if (file.empty()) return {};
  std::string path = manager->ResolveResourcePath(file);
  std::error_code ec;
  // The error_code overload reports a missing or unreadable path as "not a file" instead of
  // throwing.
  if (!std::filesystem::is_regular_file(path, ec)) return {};
  return path;
}

bool DrawImageAttr(IRenderContext& ctx, const CPaintManagerUI* manager, const RECT& rc,
                   std::string_view image) {
  std::string path = ExistingImagePath(manager, image);
  if (path.empty()) return false;
  RECT dest = rc;
  std::string_view destField = ImageField(image, "dest");
  if (!destField.empty()) {
    // The dest values are offsets from rc's top-left corner, after DPI scaling. At 100% with rc at
    // (100,50), dest '2,2,18,18' draws into {102,52,118,68}.
    RECT d = ScaleDpi(manager, ParseRect(destField));
    dest = RECT{rc.left + d.left, rc.top + d.top, rc.left + d.right, rc.top + d.bottom};
  }
  int alpha = 255;
  std::string_view fade = ImageField(image, "fade");
  // 255 is passed as the fallback for an unparsable fade, and the result is kept within 0..255.
  if (!fade.empty()) alpha = std::clamp(ParseInt(fade, 255), 0, 255);
  return ctx.DrawImage(dest, path, alpha);
}

UINT ApplyHorizontalAlign(UINT style, std::string_view value) {
  // Both bits are cleared first, so "left" or any unknown word leaves neither the centre bit nor
  // the right bit set.
  style &= ~(DT_CENTER | DT_RIGHT);
  if (EqualsNoCase(value, "center"))
    style |= DT_CENTER;
  else if (EqualsNoCase(value, "right"))
    style |= DT_RIGHT;
  return style;
}

UINT ApplyVerticalAlign(UINT style, std::string_view value) {
  style &= ~(DT_VCENTER | DT_BOTTOM);
  if (EqualsNoCase(value, "vcenter") || EqualsNoCase(value, "center"))
    style |= DT_VCENTER;
  else if (EqualsNoCase(value, "bottom"))
    style |= DT_BOTTOM;
  return style;
}

namespace {
bool IsContinuation(char c) {
  // UTF-8 continuation bytes have the form 10xxxxxx. Every other byte starts a code point.
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
}  // namespace

// Counts lead bytes only, so "é" (two bytes) counts as one.
size_t Utf8Length(std::string_view text) {
  size_t n = 0;
  for (char c : text)
    if (!IsContinuation(c)) ++n;
  return n;
}

std::string Utf8Truncate(std::string_view text, size_t maxChars) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsContinuation(text[i])) continue;
    // The text is cut just before the lead byte of character maxChars + 1, which keeps every
    // sequence whole. A maxChars of 0 gives an empty string.
    if (chars == maxChars) return std::string(text.substr(0, i));
    ++chars;
  }
  return std::string(text);
}

void Utf8PopBack(std::string& text) {
  // Continuation bytes are removed until a lead byte is removed too, which drops exactly one whole
  // code point.
  while (!text.empty()) {
    char c = text.back();
    text.pop_back();
    if (!IsContinuation(c)) break;
  }
}

void AppendUtf8(std::string& text, uint32_t cp) {
  if (cp < 0x80) {
    text += static_cast<char>(cp);
  } else if (cp < 0x800) {
    text += static_cast<char>(0xC0 | (cp >> 6));
    text += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    if (cp >= 0xD800 && cp <= 0xDFFF) return;  // lone surrogate: not a character
    text += static_cast<char>(0xE0 | (cp >> 12));
    text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x110000) {
    text += static_cast<char>(0xF0 | (cp >> 18));
    text += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

ARGB BlendColor(ARGB a, ARGB b, int t) {
  t = std::clamp(t, 0, 255);
  ARGB out = 0;
  // Each of the four 8-bit channels, alpha included, is mixed on its own. The result stays between
  // the two inputs: a channel of 0x00 toward 0xFF with t 128 gives 0 + 255*128/255 = 128.
  for (int shift = 0; shift < 32; shift += 8) {
    int ca = static_cast<int>((a >> shift) & 0xFF);
    int cb = static_cast<int>((b >> shift) & 0xFF);
    int c = ca + (cb - ca) * t / 255;
    out |= static_cast<ARGB>(c & 0xFF) << shift;
  }
  return out;
}

namespace {

// A run is either a piece of text with one colour and font, or a line break that carries the font
// used to size an empty line.
struct HtmlRun {
  std::string text;
  ARGB color = 0;
  TFontInfo font;
  bool lineBreak = false;
};

// On a match the entity's character is appended and i moves past the entity. An unknown '&'
// returns false, and the caller keeps it as plain text.
bool DecodeEntity(std::string_view text, size_t& i, std::string& out) {
  static const std::pair<std::string_view, char> kEntities[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
  for (const auto& [name, ch] : kEntities) {
    if (text.substr(i, name.size()) == name) {
      out += ch;
      i += name.size();
      return true;
    }
  }
  return false;
}

std::vector<HtmlRun> ParseHtml(std::string_view text, CPaintManagerUI* manager, ARGB color,
                               int fontId) {
  std::vector<HtmlRun> runs;
  // The colour and font stacks start with the caller's values, and the pop branches never remove
  // that base entry. Counters for bold, italic and underline let the same tag nest.
  std::vector<ARGB> colors{color};
  std::vector<int> fonts{fontId};
  int bold = 0, italic = 0, underline = 0;
  std::string current;

  auto makeFont = [&] {
    // Without a manager the run gets a default TFontInfo.
    TFontInfo f = manager ? manager->GetFontInfo(fonts.back()) : TFontInfo{};
    if (bold > 0) f.bBold = true;
    if (italic > 0) f.bItalic = true;
    if (underline > 0) f.bUnderline = true;
    return f;
  };
  auto flush = [&] {
    if (current.empty()) return;
    HtmlRun run;
    run.text = std::move(current);
    run.color = colors.back();
    run.font = makeFont();
    runs.push_back(std::move(run));
    current.clear();
  };

  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '&' && DecodeEntity(text, i, current)) continue;
    if (c != '<') {
      current += c;
      ++i;
      continue;
    }
    size_t end = text.find('>', i);
    if (end == std::string_view::npos) {  // a lone '<' is text
      current += c;
      ++i;
      continue;
    }
    std::string tag = ToLowerAscii(text.substr(i + 1, end - i - 1));
    i = end + 1;
    // The text before a tag is flushed, so every run keeps the style that was in force while it
    // was collected.
    flush();
    // Returns the tag text after its prefix with leading spaces removed. Both "c #ff0000" and
    // "c#ff0000" give "#ff0000".
    auto arg = [&tag](size_t from) {
      std::string_view a(tag);
      a.remove_prefix(std::min(from, a.size()));
      while (!a.empty() && a.front() == ' ') a.remove_prefix(1);
      return a;
    };
    if (tag == "b")
      ++bold;
    else if (tag == "/b")
      bold = std::max(0, bold - 1);
    else if (tag == "i")
      ++italic;
    else if (tag == "/i")
      italic = std::max(0, italic - 1);
    else if (tag == "u")
      ++underline;
    else if (tag == "/u")
      underline = std::max(0, underline - 1);
    else if (tag.size() > 1 && tag[0] == 'c' && (tag[1] == ' ' || tag[1] == '#'))
      colors.push_back(ParseColor(arg(1)));
    else if (tag == "/c") {
      if (colors.size() > 1) colors.pop_back();
    } else if (tag.size() > 1 && tag[0] == 'f' && tag[1] == ' ')
      fonts.push_back(ParseInt(arg(1), fontId));
    else if (tag == "/f") {
      if (fonts.size() > 1) fonts.pop_back();
    } else if (tag == "n" || tag == "br" || tag == "br/" || tag == "br /") {
      HtmlRun brk;
      brk.lineBreak = true;
      brk.font = makeFont();
      runs.push_back(brk);
    }
  }
  flush();
  return runs;
}

}  // namespace

std::string StripHtml(std::string_view text) {
  std::string out;
  // A null manager is passed because only the text of the runs is needed; each break becomes "\n".
  for (const HtmlRun& run : ParseHtml(text, nullptr, 0, -1))
    out += run.lineBreak ? std::string("\n") : run.text;
  return out;
}

void DrawHtmlText(IRenderContext& ctx, CPaintManagerUI* manager, const RECT& rc,
                  std::string_view text, ARGB color, int fontId, UINT style) {
  struct Placed {
    const HtmlRun* run;
    SIZE size;
  };
  struct Line {
    std::vector<Placed> runs;
    int width = 0;
    int height = 0;
  };
  std::vector<HtmlRun> runs = ParseHtml(text, manager, color, fontId);
  std::vector<Line> lines(1);
  for (const HtmlRun& run : runs) {
    if (run.lineBreak) {
      // A line with no text still gets the height of one row of text in the break's font, so
      // consecutive breaks leave visible blank lines.
      if (lines.back().height == 0) lines.back().height = ctx.MeasureText("Ag", run.font).cy;
      lines.emplace_back();
      continue;
    }
    SIZE sz = ctx.MeasureText(run.text, run.font);
    Line& line = lines.back();
    line.runs.push_back(Placed{&run, sz});
    line.width += sz.cx;
    line.height = std::max(line.height, static_cast<int>(sz.cy));
  }
  int total = 0;
  // The line heights are summed so the whole block can be aligned vertically. For example, rc 100
  // high with a total of 40 and DT_VCENTER starts at rc.top + 30.
  for (const Line& l : lines) total += l.height;
  int y = rc.top;
  if (style & DT_VCENTER)
    y = rc.top + (rc.bottom - rc.top - total) / 2;
  else if (style & DT_BOTTOM)
    y = rc.bottom - total;

  ctx.PushClip(rc);
  for (const Line& line : lines) {
    int x = rc.left;
    if (style & DT_CENTER)
      x = rc.left + (rc.right - rc.left - line.width) / 2;
    else if (style & DT_RIGHT)
      x = rc.right - line.width;
    for (const Placed& p : line.runs) {
      // Each run fills its measured width and the full line height. Centring the run vertically
      // there lines up runs of different font sizes on one line.
      RECT r{x, y, x + p.size.cx, y + line.height};
      ctx.DrawText(r, p.run->text, p.run->color, p.run->font, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      x += p.size.cx;
    }
    y += line.height;
  }
  ctx.PopClip();
}

}  // namespace DuiLib
