#include "chart/module/document/ct_picture_creation.h"

#include <cstring>

#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_port_support.h"
#include "platform/tbx_picture.h"

namespace {

constexpr TbxResType kPict = 0x50494354;  // 'PICT'
// A host picture holds its picture and then a 6-byte stamp.
constexpr int32_t kHostPictureMinimum = 17;
constexpr int32_t kHostStamp = 6;
// Without a picture a field's object is 72 pixels square.
constexpr int32_t kDefaultSide = 72 * 1024;

void PutField8(TbxHandle object, int32_t at, uint8_t value) {
  static_cast<uint8_t*>(CtHandleData(object))[at] = value;
}

// The frame of the picture in the field's handle, in document units from
// (0, 0); false when the field holds no readable picture.
bool FieldPictureBounds(TbxHandle held, CtLongRect* out) {
  if (CtHandleSize(held) < kHostPictureMinimum) return false;
  TbxHandle copy = CtNewHandle(CtHandleSize(held) - kHostStamp);
  if (!copy) return false;
  std::memcpy(CtHandleData(copy), CtHandleData(held), size_t(CtHandleSize(copy)));
  TbxRect frame{};
  const bool read =
      TbxPictureGetFrame(copy, &frame) && frame.right > frame.left && frame.bottom > frame.top;
  CtDisposeHandle(copy);
  if (!read) return false;
  const int32_t w = CtPixelsToUnits(int16_t(frame.right - frame.left));
  const int32_t h = CtPixelsToUnits(int16_t(frame.bottom - frame.top));
  *out = CtLongRect{0, 0, -h, w};
  return true;
}

}  // namespace

int16_t CtMakePictureObject(CtArea* area, TbxHandle picture, const CtLongRect& bounds,
                            TbxHandle* out) {
  *out = {};
  int16_t e = 0;
  TbxHandle object = CtNewObject(area, kCtPicture, &e);
  if (!object) {
    CtDisposeHandle(picture);
    return e != 0 ? e : int16_t(kMemFullErr);
  }
  CtObjectOf(object)->bounds = bounds;
  PutField8(object, kCtPictureNaturalSize, 1);
  PutField8(object, kCtPictureMode, 0);
  CtStore<TbxHandle>(static_cast<uint8_t*>(CtHandleData(object)), kCtPictureHandle, picture);
  CtStore<int16_t>(static_cast<uint8_t*>(CtHandleData(object)), kCtPictureTable, 0);
  CtStore<int16_t>(static_cast<uint8_t*>(CtHandleData(object)), kCtPictureField, 0);
  *out = object;
  return 0;
}

int16_t CtNewFieldPictureObject(CtArea* area, int16_t table, int16_t field, TbxHandle* out) {
  *out = {};
  // The area's document is stored in that field: showing it inside itself
  // would rewrite it on every store.
  if (table == area->boundTable && field == area->boundField) return kCtErrBadField;
  TbxHandle held{};
  if (const int16_t e = CtHostGetFieldHandle(table, field, &held); e != 0) return e;
  CtLongRect bounds{kDefaultSide, 0, 0, kDefaultSide};
  if (held) FieldPictureBounds(held, &bounds);
  if (const int16_t e = CtMakePictureObject(area, TbxHandle{}, bounds, out); e != 0) return e;
  CtStore<int16_t>(static_cast<uint8_t*>(CtHandleData(*out)), kCtPictureTable, table);
  CtStore<int16_t>(static_cast<uint8_t*>(CtHandleData(*out)), kCtPictureField, field);
  return 0;
}

bool CtPastePictureIntoChart(TbxHandle chartObject, CtArea* area) {
  if (CtObjectKindOf(chartObject) != kCtChart) return false;
  // Only a chart with a selected part (its selection item and kind) can
  // take a picture.
  const TbxHandle chart = CtObjectHandleField(chartObject, kCtChartRecord);
  if (CtHandleSize(chart) < 8 || CtLoad<int32_t>(CtHandleData(chart), 4) == 0) return false;
  TbxHandle picture{};
  if (CtGetClipboard(kPict, &picture) <= 0 || !picture) {
    CtDisposeHandle(picture);
    return false;
  }
  // The chart's selected part takes the picture (the use-selection flag).
  if (CtSendSetPicture(area, 0, picture.id, 1, 0, chart) != 0) {
    CtDisposeHandle(picture);
    return false;
  }
  CtInvalidateObject(area, chartObject);
  return true;
}
