// Whether a picture draws anything: the picture is played into a one-pixel
// scratch port whose procedures only note what they are asked to draw.
// Playing reads the picture as defensively as drawing it does, so a damaged
// or foreign picture is probed as safely as it is shown.
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_procs.h"

namespace {

// The scratch port's procedures have no context pointer; the probe is not
// re-entered (pictures play on the program's one thread).
int gDrawingCalls = 0;

void NoteText(int16_t byteCount, const char*, TbxPoint, TbxPoint) {
  if (byteCount > 0) ++gDrawingCalls;
}
// A line drawn with an empty pen shows nothing: the line-width comments of
// chart pictures move the pen that way.
void NoteLine(TbxPoint) {
  TbxPenState pen;
  TbxPenStateGet(&pen);
  if (pen.size.h > 0 && pen.size.v > 0) ++gDrawingCalls;
}
void NoteRect(int16_t, const TbxRect&) { ++gDrawingCalls; }
void NoteRRect(int16_t, const TbxRect&, int16_t, int16_t) { ++gDrawingCalls; }
void NoteArc(int16_t, const TbxRect&, int16_t, int16_t) { ++gDrawingCalls; }
void NotePoly(int16_t, const TbxPolygon&) { ++gDrawingCalls; }
void NoteRgn(int16_t, const TbxRegion&) { ++gDrawingCalls; }
void NoteBits(const TbxPixelSource&, const TbxRect&, const TbxRect&, int16_t, const TbxRegion*) {
  ++gDrawingCalls;
}
void IgnoreComment(int16_t, int16_t, const uint8_t*) {}

}  // namespace

bool TbxPictureHasDrawing(TbxHandle picture) {
  TbxRect frame;
  if (!TbxPictureGetFrame(picture, &frame)) return false;
  const TbxPort saved = TbxPortGet();
  const TbxPort scratch = TbxPortNew(TbxRect{0, 0, 1, 1}, 0);
  if (scratch == TbxPort{}) return false;
  const TbxProcs procs{NoteText, NoteLine, NoteRect, NoteRRect, NoteRect,
                       NoteArc,  NotePoly, NoteRgn,  NoteBits,  IgnoreComment};
  TbxPortSet(scratch);
  TbxPortSetProcs(scratch, &procs);
  gDrawingCalls = 0;
  TbxPictureDraw(picture, TbxRect{0, 0, 1, 1});
  const bool drawing = gDrawingCalls > 0;
  TbxPortSetProcs(scratch, nullptr);
  TbxPortSet(saved);
  TbxPortDispose(scratch);
  return drawing;
}
