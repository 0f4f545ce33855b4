// Document objects (CtDocObject) and object lists (CtObjectList).
//
// An object is one handle: a 30-byte header, its kind's fixed fields, then
// an optional link record.  The chart document stores the block as it lies
// in memory, so the offsets below are a stored format:
//
//   0  kind (1 text .. 9 group)      1  link length (0: not linked)
//   2  flags                         4  object id (0 in a fresh copy)
//   8  user value                   12  bounds (CtLongRect, document units)
//  28  rotation in degrees          30  the kind's fields
//
// Kind fields (offset from the block's start) and fixed sizes:
//   1 text      76  30 image cache, 52 text-edit record, 56 attachment
//                   list, 60 frame line style (width at 74)
//   2 picture   62  30 image cache, 52 natural size, 53 display mode,
//                   54 picture, 58 table, 60 field
//   3 chart     34  30 chart record
//   4 bitmap    98  30 image cache, 52 image record, 82 source rectangle,
//                   92 packed colour, 96 transparency
//   5 rectangle 64  30 line style, 46 fill style, 60 corner radius
//   6 polygon   64  30 line style, 46 fill style, 60 point list
//   7 oval      80  30 line style, 46 fill style, 60 radius v, 64 radius h,
//                   68 centre, 76 start angle, 78 arc angle
//   8 line      64  30 line style, 46 arrowhead kind, 47 arrow ends,
//                   48 start, 56 end
//   9 group     34  30 member list
// An image record (22 bytes): 0 pixels, 4 byte count, 8 temporary-memory
// flag, 10 depth, 12 row bytes, 14 bounds.
//
// CtObjectList: a 16-bit count, then that many object handles, backmost
// first; at most 32700.  The link record (CtObjectLink): 0 stamp, 4 data
// type, 8 the name (length-prefixed); its length is the name's + 9.
//
// Every operation takes the area first; codes are 0, the platform's memory
// error or CtError 26 (list full).  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/data/ct_styles.h"
#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_geometry.h"
#include "platform/tbx_fixed.h"
#include "platform/tbx_types.h"

enum CtObjectKind : uint8_t {
  kCtText = 1,
  kCtPicture = 2,
  kCtChart = 3,
  kCtBitmap = 4,
  kCtRectangle = 5,
  kCtPolygon = 6,
  kCtOval = 7,
  kCtLine = 8,
  kCtGroup = 9,
};

// Flag bits.
enum : uint16_t {
  kCtHidden = 1u << 0,
  kCtSelected = 1u << 1,
  kCtChanged = 1u << 2,
  kCtClosed = 1u << 3,
  kCtTextEditing = 1u << 4,
  kCtFixedHeight = 1u << 5,
  kCtSelectedBefore = 1u << 13,
  kCtMarked = 1u << 14,
  kCtRemoved = 1u << 15,
};
// What survives a document read: the transient bits are cleared.
constexpr uint16_t kCtStoredFlagsMask = 0x1fed;

#pragma pack(push, 2)
struct CtDocObject {
  uint8_t kind;
  uint8_t linkLength;
  uint16_t flags;
  int32_t id;
  int32_t userValue;
  CtLongRect bounds;
  int16_t rotation;
};
#pragma pack(pop)
static_assert(sizeof(CtDocObject) == 30);

// Kind field offsets.
enum : int32_t {
  kCtObjImageCache = 30,
  kCtTextEdit = 52,
  kCtTextAttachments = 56,
  kCtTextFrame = 60,
  kCtPictureNaturalSize = 52,
  kCtPictureMode = 53,
  kCtPictureHandle = 54,
  kCtPictureTable = 58,
  kCtPictureField = 60,
  kCtChartRecord = 30,
  kCtBitmapImage = 52,
  kCtBitmapSource = 82,
  kCtBitmapColor = 92,
  kCtBitmapTransparency = 96,
  kCtShapeLine = 30,
  kCtShapeFill = 46,
  kCtRectRadius = 60,
  kCtPolygonPoints = 60,
  kCtOvalRadiusV = 60,
  kCtOvalRadiusH = 64,
  kCtOvalCentre = 68,
  kCtOvalStart = 76,
  kCtOvalArc = 78,
  kCtLineArrowKind = 46,
  kCtLineArrowEnds = 47,
  kCtLineStart = 48,
  kCtLineEnd = 56,
  kCtGroupMembers = 30,
};
constexpr int32_t kCtImageRecordSize = 22;

constexpr int32_t kCtMaxListCount = 32700;
constexpr int16_t kCtErrListFull = 26;

// The fixed size of a kind; 0 for a kind that does not exist.
int32_t CtKindSize(uint8_t kind);

// The header of a locked object; null for a block too short for its kind.
CtDocObject* CtObjectOf(TbxHandle object);
uint8_t CtObjectKindOf(TbxHandle object);
// A handle field of an object (chart record, member list, point list ...).
TbxHandle CtObjectHandleField(TbxHandle object, int32_t offset);
void CtSetObjectHandleField(TbxHandle object, int32_t offset, TbxHandle value);
// Reading a stored flag word: the transient bits are dropped.
inline uint16_t CtStoredFlags(uint16_t stored) { return stored & kCtStoredFlagsMask; }

// ---- Objects ---------------------------------------------------------------
// A zeroed object of the kind's fixed size with the area's default user
// value; null with the memory error (or -50 for no such kind) in *error.
TbxHandle CtNewObject(CtArea* area, uint8_t kind, int16_t* error = nullptr);
// A rectangle, polygon, oval or line with the styles of a new shape: line
// kind 0, colour 0, width 256, fill kind 0; a line gets arrowhead kind 1.
TbxHandle CtNewShapeObject(CtArea* area, uint8_t kind, int16_t* error = nullptr);
// A group owning members (a CtObjectList), its bounds from theirs.
int16_t CtNewGroup(CtArea* area, TbxHandle members, TbxHandle* out);
// A deep copy with id 0; on failure nothing is left and *out is null.
int16_t CtDuplicateObject(CtArea* area, TbxHandle object, TbxHandle* out);
// Disposes the kind data, the image cache and the block; *object cleared.
void CtDisposeObject(CtArea* area, TbxHandle* object);
// A group's member list and block, not its members.
void CtDisposeGroupShell(CtArea* area, TbxHandle* group);
// Drops the object's rotated image (image cache).
void CtDropImageCache(TbxHandle object);

// ---- Lists -----------------------------------------------------------------
int16_t CtNewObjectList(int32_t count, TbxHandle* out);
// The count the list's block really holds.
int32_t CtListCount(TbxHandle list);
TbxHandle CtListAt(TbxHandle list, int32_t i);  // 0-based
void CtListPut(TbxHandle list, int32_t i, TbxHandle object);
int16_t CtSetObjectListCount(TbxHandle list, int32_t count);
void CtCompactList(TbxHandle list);
int16_t CtAppendObject(TbxHandle object, TbxHandle list);
int16_t CtAppendList(TbxHandle source, TbxHandle destination);
int16_t CtDuplicateList(CtArea* area, TbxHandle list, TbxHandle* out);
// Disposes every object of the list, then the list; *list cleared.
void CtDisposeList(CtArea* area, TbxHandle* list);
void CtDropImageCaches(TbxHandle list);

// ---- Geometry --------------------------------------------------------------
CtLongRect CtObjectBoundsOf(CtArea* area, TbxHandle object);
void CtUpdateBounds(CtArea* area, TbxHandle object);
// The object's frame in port pixels, outset by its kind's margin.
TbxRect CtObjectFrame(CtArea* area, TbxHandle object);
TbxRect CtSelectionFrame(CtArea* area, TbxHandle object);
TbxRect CtListFrame(CtArea* area, TbxHandle list);
void CtMoveObject(CtArea* area, int32_t dh, int32_t dv, TbxHandle object);
void CtMoveList(CtArea* area, int32_t dh, int32_t dv, TbxHandle list);
// r scaled about (originH, originV) by 16.16 factors, reordered.
CtLongRect CtScaleLongRect(const CtLongRect& r, int32_t originH, int32_t originV, TbxFixed h,
                           TbxFixed v);
void CtScaleObject(CtArea* area, int32_t originH, int32_t originV, TbxFixed h, TbxFixed v,
                   TbxHandle object);
void CtResizeObjectTo(CtArea* area, TbxHandle object, const CtLongRect& bounds);
// Turns the area's object matrix about the object's centre by its rotation.
void CtRotateObjectMatrix(CtArea* area, TbxHandle object);
// The area's object matrix turned about the object's centre for a scope,
// and given back as it was at its end.
class CtTurnedMatrix {
 public:
  CtTurnedMatrix(CtArea* area, TbxHandle object) : area_(area) {
    CtGetMatrix(area_, &saved_);
    CtRotateObjectMatrix(area_, object);
  }
  ~CtTurnedMatrix() { CtSetMatrix(area_, saved_); }
  CtTurnedMatrix(const CtTurnedMatrix&) = delete;
  CtTurnedMatrix& operator=(const CtTurnedMatrix&) = delete;

 private:
  CtArea* area_;
  CtMatrix saved_;
};

// ---- Drawing ---------------------------------------------------------------
void CtDrawObject(CtArea* area, TbxHandle object);
void CtDrawListInRect(CtArea* area, const CtLongRect& rect, TbxHandle list);
// The pen and fill patterns of a style, for drawing a shape.
void CtUseLineStyle(CtArea* area, const CtLineStyle& style);
void CtUseFillStyle(CtArea* area, const CtFillStyle& style);
