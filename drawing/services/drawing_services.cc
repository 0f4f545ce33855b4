#include "drawing/services/drawing_services.h"

#include <cstring>
#include <string>
#include <vector>

#include "drawing/looks/appearance_manager.h"
#include "drawing/looks/look_handler.h"
#include "drawing/painters/vpainter.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_icons.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_transfer.h"

namespace {

constexpr int32_t kListHeader = 8;
constexpr unsigned char kEllipsis = 0xC9;  // Mac Roman

struct ListHead {
  int32_t count;
  int32_t entrySize;
};

bool ReadHead(TbxHandle list, ListHead* head) {
  if (!TbxHandleIsValid(list) || TbxHandleGetSize(list) < kListHeader) return false;
  HandleStateSaver lock(list);
  std::memcpy(head, lock.data(), sizeof *head);
  return head->count >= 0 && head->entrySize > 0 &&
         int64_t(head->count) * head->entrySize + kListHeader <= TbxHandleGetSize(list);
}

int32_t Luminance(uint32_t c) {
  return (int32_t((c >> 16) & 0xFF) * 299 + int32_t((c >> 8) & 0xFF) * 587 +
          int32_t(c & 0xFF) * 114) /
         1000;
}

// Left edge of a line width wide in rect by the justification.
int16_t LineLeft(const TbxRect& rect, int32_t width, int16_t justification) {
  const int32_t room = rect.right - rect.left;
  if (justification == 1) return int16_t(rect.left + (room - width) / 2);
  if (justification == -1) return int16_t(rect.right - width);
  return rect.left;
}

void DrawLine(const std::string& line, const TbxRect& rect, int16_t baseline,
              int16_t justification) {
  const int16_t width = TbxStringWidth(line.data(), int32_t(line.size()));
  TbxPenMoveTo(LineLeft(rect, width, justification), baseline);
  TbxStringDraw(line.data(), int32_t(line.size()));
}

}  // namespace

int32_t AvailableMemoryBytes() { return 6000000; }

int32_t GetVScrollBarWidth() { return CurrentLookOrDefault().GetMetric(kMetricVScrollWidth); }

void SetTextFont(int16_t font) { TbxTextFont(font); }

void ResetPortDefaults() {
  TbxPenReset();
  TbxForeColorIndexed(33);
  TbxBackColorIndexed(30);
}

int32_t MenuCommandForKey(const TbxEvent& event) {
  if (!(event.modifiers & kTbxCmdKey)) return 0;
  return TbxMenuKey(uint8_t(event.message & 0xFF));
}

TbxHandle NewListHandle(int32_t entrySize) {
  if (entrySize <= 0) return TbxHandle{};
  const TbxHandle h = TbxHandleNew(kListHeader);
  if (!h) return h;
  HandleStateSaver lock(h);
  const ListHead head{0, entrySize};
  std::memcpy(lock.data(), &head, sizeof head);
  return h;
}

bool GrowListHandle(TbxHandle list, int32_t n) {
  ListHead head{};
  if (n < 0 || !ReadHead(list, &head)) return false;
  const int64_t size = kListHeader + (int64_t(head.count) + n) * head.entrySize;
  if (size > INT32_MAX) return false;
  const int32_t old = TbxHandleGetSize(list);
  TbxHandleSetSize(list, int32_t(size));
  if (TbxMemoryError() != kNoErr) return false;
  HandleStateSaver lock(list);
  uint8_t* data = lock.as<uint8_t>();
  std::memset(data + old, 0, size_t(size - old));
  head.count += n;
  std::memcpy(data, &head, sizeof head);
  return true;
}

int32_t ListHandleCount(TbxHandle list) {
  ListHead head{};
  return ReadHead(list, &head) ? head.count : 0;
}

void* ListHandleEntry(TbxHandle list, int32_t i) {
  ListHead head{};
  if (!ReadHead(list, &head) || i < 0 || i >= head.count) return nullptr;
  return static_cast<uint8_t*>(TbxHandleDeref(list)) + kListHeader +
         size_t(i) * size_t(head.entrySize);
}

void DrawSICN(int16_t id, int16_t index, TbxPoint point, bool topLeftCorner) {
  const TbxHandle h = TbxResourceGet(TbxFourCC("SICN"), id);
  if (!h) return;
  TbxPixMap icon;
  {
    HandleStateSaver lock(h);
    const uint8_t* data = lock.as<uint8_t>();
    if (!data || TbxSmallIconDecode(data, size_t(TbxHandleGetSize(h)), index, &icon) != kNoErr)
      return;
  }
  const int16_t left = topLeftCorner ? point.h : int16_t(point.h - 16);
  const int16_t top = topLeftCorner ? point.v : int16_t(point.v - 16);
  TbxPixelsCopy(TbxPixelSourceOfMap(icon), icon.bounds,
                TbxRect{top, left, int16_t(top + 16), int16_t(left + 16)}, kTbxSrcOr, nullptr);
}

void DimColorTable(uint32_t* colors, int32_t count) {
  for (int32_t i = 0; i < count; ++i) colors[i] = BlendColors(colors[i], 0xFFFFFF, 128);
}

void ColorTableToMonochrome(uint32_t* colors, int32_t count) {
  for (int32_t i = 0; i < count; ++i) colors[i] = Luminance(colors[i]) < 128 ? 0x000000 : 0xFFFFFF;
}

void DrawAreaEmbossed(const TbxRect& rect) {
  const TbxPort port = TbxPortGet();
  const TbxRaster* shown = TbxPortRaster(port);
  if (!shown || rect.bottom <= rect.top || rect.right <= rect.left) return;
  const TbxRect portRect = TbxPortRect();
  const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  auto dark = [&](int32_t x, int32_t y) {
    const int32_t rx = x + rect.left - portRect.left, ry = y + rect.top - portRect.top;
    if (x < 0 || y < 0 || rx < 0 || ry < 0 || rx >= shown->width || ry >= shown->height)
      return false;
    return Luminance(shown->At(rx, ry) & 0xFFFFFF) < 128;
  };
  const VLookHandler& look = CurrentLookOrDefault();
  TbxRaster image;
  if (TbxRasterAllocate(&image, w, h, kTbxOpaque | look.GetTableColor(kLookFace)) != kNoErr) return;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      if (dark(x, y)) {
        image.Row(y)[x] = kTbxOpaque | look.GetTableColor(kLookShadow);
      } else if (dark(x - 1, y - 1)) {
        image.Row(y)[x] = kTbxOpaque | look.GetTableColor(kLookLight);
      }
    }
  }
  const ColorSaver colors;
  TbxForeColorIndexed(33);
  TbxBackColorIndexed(30);
  TbxPixelsCopy(TbxPixelSource{&image, nullptr, TbxRect{0, 0, int16_t(h), int16_t(w)}},
                TbxRect{0, 0, int16_t(h), int16_t(w)}, rect, kTbxSrcCopy, nullptr);
}

void DrawTextBox(const char* text, int32_t length, const TbxRect& rect, int16_t justification) {
  if (!text || length <= 0) return;
  TbxFontMetrics m{};
  TbxFontGetMetrics(&m);
  const int16_t lineHeight = int16_t(m.ascent + m.descent + m.leading);
  const int32_t room = rect.right - rect.left;
  int16_t baseline = int16_t(rect.top + m.ascent);
  std::string line;
  int32_t i = 0;
  auto flush = [&] {
    if (baseline + m.descent <= rect.bottom) DrawLine(line, rect, baseline, justification);
    baseline = int16_t(baseline + lineHeight);
    line.clear();
  };
  while (i < length) {
    if (text[i] == '\r' || text[i] == '\n') {
      flush();
      ++i;
      continue;
    }
    int32_t end = i;
    while (end < length && text[end] != ' ' && text[end] != '\r' && text[end] != '\n') ++end;
    const std::string word(text + i, size_t(end - i));
    const std::string joined = line.empty() ? word : line + " " + word;
    if (!line.empty() && TbxStringWidth(joined.data(), int32_t(joined.size())) > room) {
      flush();
      line = word;
    } else {
      line = joined;
    }
    i = end < length && text[end] == ' ' ? end + 1 : end;
  }
  if (!line.empty()) flush();
}

void DrawTruncatedText(const char* text, int32_t length, const TbxRect& rect,
                       int16_t justification) {
  if (!text || length <= 0) return;
  std::string line(text, size_t(length));
  const int32_t room = rect.right - rect.left;
  if (TbxStringWidth(line.data(), int32_t(line.size())) > room) {
    while (!line.empty()) {
      line.pop_back();
      const std::string cut = line + char(kEllipsis);
      if (TbxStringWidth(cut.data(), int32_t(cut.size())) <= room) break;
    }
    line += char(kEllipsis);
  }
  TbxFontMetrics m{};
  TbxFontGetMetrics(&m);
  DrawLine(line, rect, int16_t(rect.top + m.ascent), justification);
}
