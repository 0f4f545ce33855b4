// Chart areas (CtArea): one open chart document and what it needs to be
// shown and edited, in a host form object, the chart window, or nowhere
// visible (an area made by routine 10, drawn into an offscreen port).
//
// An area is a locked handle whose id is the area reference routines and the
// host's slots hold; the open areas form a list from CtGlobals::areaList
// through `next`.  The record is the program's own (no stored layout):
// zero-filled memory is its initial state.  The document's stored settings
// (zoom, matrix, page set-up and the rest) are written by the document file
// code field by field, never as this record's bytes.
#pragma once

#include <cstdint>
#include <type_traits>

#include "chart/module/editor/ct_editor_state.h"
#include "chart/module/editor/ct_view_state.h"
#include "chart/module/editor/ct_menu_area_state.h"
#include "chart/module/entry/ct_globals.h"
#include "platform/tbx_files.h"
#include "platform/tbx_fixed.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_types.h"

// Area kinds.
enum : uint8_t {
  kCtAreaForm = 0,         // a form area with the module's menu strip
  kCtAreaPlaceholder = 1,  // a form area shown as a compact placeholder
  kCtAreaWindow = 2,       // an area opened in the chart window
  kCtAreaNoTable = 3,      // an area of a form without a table
  kCtAreaRoutine = 4,      // made by routine 10
};

// The object matrix: (x, y) maps to (x·xx + y·yx + tx, x·xy + y·yy + ty).
struct CtMatrix {
  uint8_t identity;  // set exactly when the six values are the identity's
  TbxFixed xx, xy, yx, yy, tx, ty;
};

// How document coordinates (1/1024 pixel at zoom 1.0, v growing upward) map
// to the pixels of the area's port.
struct CtViewState {
  int16_t penWidth;  // document units, as last asked of CtSetPenWidth
  int16_t portOriginH, portOriginV;
  int32_t docOriginH, docOriginV;
  TbxFixed zoom;    // 1.0 = 0x10000
  TbxFixed scaleH;  // always zoom x 64
  TbxFixed scaleV;
  CtMatrix matrix;
  int16_t penOffset;      // half the pixel pen width less one
  int16_t hairlineDepth;  // below 0: every pen is one pixel
};

// One entry per menu: 0 the strip itself, then menus 14501 to 14525.
struct CtMenuEntry {
  uint32_t enableMask;  // bit n item n, bit 0 the whole menu
  uint32_t restrictMask;
  uint32_t checkState;  // a bit mask, or a radio item number in the low 16 bits
};

// The document settings the document file stores.
struct CtAreaSettings {
  uint8_t acceptsInput;
  uint8_t chartOptionA;
  uint8_t chartOptionB;
  uint8_t showValues;
  int16_t defaultChartType;
  TbxHandle pageSetup;  // a 120-byte print record, or none
  uint8_t storeMode;    // 0 picture and data, 1 picture, 2 data
  uint8_t askToSave;
};

// The chart drawing context: what the chart drawing primitives keep between
// calls.  Hit tests draw without colour and with thin lines widened so that
// a click near a hairline still lands on it; the pen offsets centre a wide
// pen's stroke on the coordinate drawn to.
struct CtChartDrawContext {
  uint8_t noColour;
  uint8_t widenThinLines;
  int16_t penOffsetH, penOffsetV;  // (1 - pen size) >> 1
};

struct CtArea {
  TbxHandle next;
  uint8_t started;
  uint8_t unbound;  // not bound to a record field; its rectangle has a one-pixel border
  uint8_t active;
  uint8_t savedActive;
  uint8_t byRoutine;  // made by routine 10
  uint8_t editRequested;
  uint8_t kind;
  uint8_t savedKind;
  int16_t hostMode;
  int16_t boundTable, boundField;  // field -1 until found
  TbxPort hostWindow;              // the port the area lives in
  TbxPort chartWindow;
  int16_t scrollBarWidth;
  uint32_t vScroll, hScroll;
  TbxRect frame;
  TbxPort ownWindow;  // the offscreen port of routine areas and bound areas
  int32_t pageBreak, printOffset;
  uint8_t name[256];
  TbxRect clipLimit, areaRect, contentRect;
  uint8_t windowButtonShown;
  uint8_t menusRestricted;
  CtMenuEntry menuEntries[kCtMenuCount + 1];
  CtAreaSettings settings;
  // The stored settings block as last read or written: the bytes the area
  // keeps no field of are written back as they came.
  uint8_t storedSettings[762];
  int32_t docVersion;  // of the document last read
  // The document's file, once it was opened from or saved to one.
  uint8_t hasDocFile;
  TbxFileSpec docFile;
  // The document's name (the chart window's title); empty until named.
  uint8_t docName[256];
  CtViewState view;
  int16_t eventPhase;  // 1 after creation, 2 before closing, editor codes, 0 none
  uint32_t eventMask;  // bit (phase - 1): the area-event method runs for it
  uint8_t areaMethod[32];
  TbxHandle editedText, selectionGroup;
  TbxHandle linkList, objectList;
  uint8_t docDirty;
  uint8_t storePending;
  uint8_t templateFlags[2];
  uint8_t ownWindowTemporary;
  uint8_t busy;  // a routine runs in the area
  uint32_t hostInvalidRegion;
  CtEditorState editor;
  CtViewLayout layout;
  CtMenuAreaState menus;
  CtChartDrawContext chartDraw;
};

static_assert(std::is_trivially_copyable_v<CtArea>);

// The data of an area handle (areas stay locked); null for no handle.
CtArea* CtAreaOf(TbxHandle area);

// True when the handle is in the area list.
bool CtIsOpenArea(TbxHandle area);
// An open area becomes current (its port prepared) and true; otherwise
// currentArea is cleared and false.
bool CtMakeAreaCurrent(TbxHandle area);
// The default area, made with CtNewArea on first use; null when it cannot be.
TbxHandle CtDefaultArea();
// The area an area reference names: -1 the default area; 0 when the
// reference names no open area.
TbxHandle CtAreaFromReference(int32_t reference);

// Routine 10 (direct): a new area on an invisible surface; its handle in
// *result.  0; 60 when the surface cannot be made, the memory error when
// the block cannot be; *result 0 then.
int16_t CtNewArea(CtArea* defaultArea, int32_t* result, void** params);
// Host event 16: an area for the host object, made only when the event
// marks it unbound (time -1) or the name is not empty; *out 0 otherwise or
// when memory is short.
void CtAreaFromHostEvent(TbxHandle existing, const uint8_t* name, const void* event,
                         const TbxRect& rect, TbxHandle* out);
// Closes the area's chart window and own window and takes the current
// area out of the list.
void CtReleaseArea(TbxHandle area);
// Disposes an area already out of the list: its document and the block.
void CtDisposeArea(TbxHandle area);
// Routine 11 (direct): params[0] addresses an area reference.  1 for no
// open area; 0 and nothing done for an area not made by routine 10;
// otherwise 0, the area released and disposed and the reference cleared.
int16_t CtCloseArea(CtArea* defaultArea, int32_t* result, void** params);
// The default path of the area's document: the host's folder, the area's
// name, "_" and ".KCT".  Empty when the name is empty or could lead out of
// the host's folder ("/", "\" or ":" in it, or "." or "..").
void CtAreaDocumentPath(TbxHandle area, TbxPString out);
// The area's name (at most 254 characters) followed by "_".
void CtAreaFieldName(const CtArea& area, TbxPString out);
// The area rectangle inset by one pixel unless kind 1, lowered by the menu
// strip height when the strip is shown.
void CtAreaDrawRect(const CtArea& area, bool stripShown, TbxRect* out);
