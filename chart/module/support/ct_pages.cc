#include "chart/module/support/ct_pages.h"

#include <cmath>
#include <cstring>

#include "chart/module/support/ct_memory.h"

namespace {

constexpr int32_t kRecordBytes = 24;  // the resolutions and both rectangles

struct PageFields {
  int16_t vRes, hRes;
  TbxRect page, paper;
};

bool ReadFields(TbxHandle record, PageFields* out) {
  if (CtHandleSize(record) < kRecordBytes) return false;
  const auto* bytes = static_cast<const uint8_t*>(CtHandleData(record));
  std::memcpy(&out->vRes, bytes + 4, 2);
  std::memcpy(&out->hRes, bytes + 6, 2);
  std::memcpy(&out->page, bytes + 8, 8);
  std::memcpy(&out->paper, bytes + 16, 8);
  return out->page.bottom > out->page.top && out->page.right > out->page.left;
}

int16_t Scale(int16_t value, int16_t resolution) {
  const double dpi = resolution > 0 ? resolution : 72;
  const double scaled = std::round(value * 72.0 / dpi);
  return int16_t(std::fmax(-32768.0, std::fmin(32767.0, scaled)));
}

TbxRect ScaleRect(const TbxRect& r, int16_t vRes, int16_t hRes) {
  return {Scale(r.top, vRes), Scale(r.left, hRes), Scale(r.bottom, vRes), Scale(r.right, hRes)};
}

}  // namespace

void CtPrintPageRect(TbxRect* out, TbxHandle printRecord) {
  PageFields f;
  *out = ReadFields(printRecord, &f) ? ScaleRect(f.page, f.vRes, f.hRes) : kCtDefaultPage;
}

void CtPrintPaperRect(TbxRect* out, TbxHandle printRecord) {
  PageFields f;
  *out = ReadFields(printRecord, &f) ? ScaleRect(f.paper, f.vRes, f.hRes) : kCtDefaultPaper;
}

void CtPageSizeFixed(TbxFixed* width, TbxFixed* height, TbxHandle printRecord) {
  TbxRect page;
  CtPrintPageRect(&page, printRecord);
  *width = TbxFixed(int32_t(page.right) - page.left) << 16;
  *height = TbxFixed(int32_t(page.bottom) - page.top) << 16;
}
