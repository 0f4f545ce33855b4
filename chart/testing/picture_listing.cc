#include "chart/testing/picture_listing.h"

#include <cstdio>

#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_procs.h"

namespace {

std::vector<std::string>* gLines = nullptr;

std::string RectText(const TbxRect& r) {
  char b[64];
  std::snprintf(b, sizeof b, "%d,%d,%d,%d", r.top, r.left, r.bottom, r.right);
  return b;
}
void Add(std::string line) { gLines->push_back(std::move(line)); }

void ListText(int16_t n, const char* t, TbxPoint, TbxPoint) {
  Add("text " + std::string(t, size_t(n)));
}
void ListLine(TbxPoint p) {
  TbxPenState pen;
  TbxPenStateGet(&pen);
  Add("line " + std::to_string(p.h) + "," + std::to_string(p.v) + " pen " +
      std::to_string(pen.size.h) + "x" + std::to_string(pen.size.v));
}
void ListRect(int16_t verb, const TbxRect& r) {
  Add("rect " + std::to_string(verb) + " " + RectText(r));
}
void ListRRect(int16_t verb, const TbxRect& r, int16_t, int16_t) {
  Add("rrect " + std::to_string(verb) + " " + RectText(r));
}
void ListOval(int16_t verb, const TbxRect& r) {
  Add("oval " + std::to_string(verb) + " " + RectText(r));
}
void ListArc(int16_t verb, const TbxRect& r, int16_t start, int16_t angle) {
  Add("arc " + std::to_string(verb) + " " + RectText(r) + " " + std::to_string(start) + " " +
      std::to_string(angle));
}
void ListPoly(int16_t verb, const TbxPolygon& p) {
  Add("poly " + std::to_string(verb) + " " + std::to_string(p.points.size()));
}
void ListRgn(int16_t verb, const TbxRegion&) { Add("rgn " + std::to_string(verb)); }
void ListBits(const TbxPixelSource&, const TbxRect&, const TbxRect& dst, int16_t mode,
              const TbxRegion*) {
  Add("bits " + std::to_string(mode) + " " + RectText(dst));
}
void ListComment(int16_t kind, int16_t size, const uint8_t* data) {
  std::string line = "comment " + std::to_string(kind);
  for (int16_t i = 0; i + 1 < size; i += 2) {
    char b[8];
    std::snprintf(b, sizeof b, " %02X%02X", data[i], data[i + 1]);
    line += b;
  }
  Add(line);
}

}  // namespace

std::vector<std::string> PictureListing(TbxHandle picture) {
  std::vector<std::string> lines;
  TbxRect frame;
  if (!TbxPictureGetFrame(picture, &frame)) return lines;
  const TbxPort saved = TbxPortGet();
  const TbxPort scratch = TbxPortNew(frame, 0);
  if (scratch == 0) return lines;
  const TbxProcs procs{ListText, ListLine, ListRect, ListRRect, ListOval,
                       ListArc,  ListPoly, ListRgn,  ListBits,  ListComment};
  TbxPortSet(scratch);
  TbxPortSetProcs(scratch, &procs);
  gLines = &lines;
  TbxPictureDraw(picture, frame);
  gLines = nullptr;
  TbxPortSetProcs(scratch, nullptr);
  TbxPortSet(saved);
  TbxPortDispose(scratch);
  return lines;
}
