// The appearance manager: one appearance handler for each appearance index
// 1 to 7, and the current one.
//
// A handler owns its look (colour table and metrics) and draws and tracks the
// interface objects and elements of appearance/ in that look.  The current
// handler follows the open database's appearance (CurrentAppearance() of the
// runtime glue, the byte of its 'Look' 128): whenever that byte changes, the
// next call that needs the current handler selects it again.
//
// Not thread-safe.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "drawing/geometry/vgeometry.h"
#include "drawing/looks/look_handler.h"
#include "kernel/values/object.h"

class VPainter;
class VIObj;

class VI_Handler : public VObject {
 public:
  explicit VI_Handler(int16_t appearanceIndex) : look_(appearanceIndex) {}
  int16_t GetAppearanceIndex() const { return look_.GetAppearanceIndex(); }
  VLookHandler* GetLook() { return &look_; }
  // Whether push buttons, radio buttons and check boxes take the focus in
  // this look: in the Windows looks (4 and 5) and this system's default (6).
  bool ButtonsTakeFocus() const {
    const int16_t i = GetAppearanceIndex();
    return i >= 4 && i <= 6;
  }

  // The colour of a colour index (look_handler.h) in this look.
  uint32_t ResolveColorIndex(int32_t colorIndex) const { return look_.GetTableColor(colorIndex); }
  // Sets the current port's fore and back colours to two colour indexes.
  void SetColors(int32_t fore, int32_t back) const;
  // Draws appearance element `element` in `state` over rect; false (nothing
  // drawn) for an element this look does not draw.
  virtual bool DrawElement(VPainter& painter, int16_t element, int16_t state, const VShape& rect,
                           const char* text);
  virtual void DrawObject(VPainter& painter, VIObj& object);
  // Follows a press on the object until the button is up; true when it ended
  // inside the object's rectangle.
  virtual bool TrackObject(VIObj& object);
  // The port's colours become those of the object in that state (1 the form
  // is active, 2 it is not).
  void ApplyObjectColors(const VIObj& object, int16_t state) const;
  // Whether this look draws a hover state for a form object of that object
  // type, so that the pointer entering or leaving it needs a redraw.  No
  // look of this program has one: they draw every object one way.
  virtual bool ReactsToHover(int16_t /*objectType*/) const { return false; }

 private:
  VLookHandler look_;
};

class VI_Manager : public VObject {
 public:
  VI_Manager();
  // The handler of an appearance index (others: 6).
  VI_Handler* GetHandler(int16_t appearanceIndex);
  static int16_t GetAppearanceIndex(const VI_Handler* handler);
  VI_Handler* Current();
  // Selects the handler of index 1-7 (any other keeps the default, 6) and
  // answers the index used.
  int16_t SetCurrent(int16_t appearanceIndex);

 private:
  std::array<std::unique_ptr<VI_Handler>, kLastAppearanceIndex> handlers_;
  int16_t current_ = kDefaultAppearanceIndex;
  int32_t followed_ = -1;  // the database byte last applied; -1 none yet
};

// Made by InitLookHandlers, deleted by FreeColorObjects (and DeleteVIManager).
VI_Manager* VI_GetManager();
void VI_CreateManager();
void DeleteVIManager();

// The current handler (null before the manager is made), following the open
// database's appearance.
VI_Handler* VI_CurrentHandler();
// Selects the appearance handler of an appearance index; answers the index
// used.  Without an argument: the open database's appearance byte.
int16_t VI_SetCurrentAppearance(int16_t appearanceIndex);
int16_t VI_SetCurrentAppearance();
// The appearance index 1 to 7 of a handler; null: of the current one.
int16_t VI_GetAppearanceIndex(const VI_Handler* handler);
// The colour-table object of the current appearance, or null.
VLookHandler* GetCurrentColorTable();

// The current look, or the default look when none is current (a dialog shown
// before any appearance is chosen), as VI_SetColors does, so that colours and
// metrics never come out as zeros (a highlight black on black).
const VLookHandler& CurrentLookOrDefault();
// Colour colorIndex of that look as 0xRRGGBB.
uint32_t CurrentLookColor(int32_t colorIndex);
// True when the current appearance is one of the two Windows looks (4 and 5),
// or the default on this system, which uses them.
bool IsWindowsAppearanceSetting();

// The port's fore and back colours from colour indexes of the current look;
// -1 and -2 are the defaults.  object and flag are the caller's.
void VI_SetColors(int32_t fore, int32_t back, const void* object, bool flag);
// The port's foreground (background) colour to colour n of the handler's look
// (null: the current one).
void VI_SetForeColorByIndex(int32_t colorIndex, const VI_Handler* handler);
void VI_SetBackColorByIndex(int32_t colorIndex, const VI_Handler* handler);
// The frame of a standard object of a kind and state in the current port
// (what the runtime glue's DrawAppearanceItem draws once installed).
void VI_DrawObjectFrame(int16_t kind, const TbxRect& rect, int16_t state);
