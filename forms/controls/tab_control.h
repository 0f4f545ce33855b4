// Tab controls (variable sub-kind 16), the 3-D buttons (18 button, 19 check
// box, 20 radio button) and button grids (22): their look comes from the
// appearance handler through an interface object, their clicks are tracked
// by it.
//
// A tab control's tabs are the elements of its array variable; the
// boolean array named after the variable with '_' appended disables the
// tabs whose elements are false.  The layout keeps three 16-bit fields in
// the object record: the tab height (128), the state word (122: 1 the tabs
// scroll, 2 only their icons show, 4 laid out) and the first visible tab
// (120, 1-based).
//
// The running widths of the first 63 tabs (62 for arrays) are kept; a
// selected tab beyond them scrolls with the widths measured then, the table
// never read past its end.
#pragma once

#include <cstdint>
#include <string>

#include "drawing/appearance/rich_elements.h"
#include "forms/controls/form_control.h"

class VIObj;

constexpr int32_t kVarTabHeight = 128;
constexpr int32_t kVarTabState = 122;
constexpr int32_t kVarFirstTab = 120;
enum : int16_t { kTabsScroll = 1, kTabsIconsOnly = 2, kTabsLaidOut = 4 };

// Measures the tabs (in the object's font) and sets the tab height, the
// state word and the first visible tab.
void LayoutTabControl(VFormObject_Control* control);
// The tabs of the control's variable (none when it is no array).
void BuildTabInfoBlock(VFormObject_Control* control, VI_TabInfoBlock* out);
void DrawTabControl(VFormObject_Control* control);
// True when a tab was chosen (it becomes the current element).
bool ClickTabControl(VFormObject_Control* control, TbxPoint where);

// The 3-D button with its value (none for sub-kind 18).
void Draw3DButton(VFormObject_Control* control, const TbxRect& rect);
// Tracks the press; on a full click a button gets 1, a radio button 1 and
// its group 0, a check box the inverse of its value.  0 without value or
// when released outside, 1 when clicked.
int16_t Click3DButton(VFormObject_Control* control, TbxPoint where);

// The button grid's columns and rows from its format text ("c;r"; a
// missing number takes 1).
void ButtonGridShape(VFormObject_Control* control, int16_t* columns, int16_t* rows);
void DrawButtonGridObject(VFormObject_Control* control, const TbxRect& rect);
// True when the pressed cell changed (it becomes the value).
bool ClickButtonGrid(VFormObject_Control* control, TbxPoint where);

// The text of a tab or element that reads ":list,item": that item of the
// program's string list; any other text as it is.
std::string ResolveListItemReference(const std::string& text);

// VFormObject_BevelButton: the bevel buttons, whose format text holds the
// title, the parameter separator, then up to 49 ';'-separated parameters.
struct VI_BevelInfoBlock {
  std::string title;
  std::string parameters[49];
  int32_t count = 0;
  bool recompute = true;
};
// Parses a format text into title and parameters (at most 49; the rest are
// dropped).
void ParseBevelFormat(const std::string& format, const std::string& separator,
                      VI_BevelInfoBlock* out);
// Merges two ';'-separated parameter strings: a field given in update
// replaces the stored one, an empty one keeps it; at most 49 fields.
std::string ParamStringMerger(const std::string& stored, const std::string& update);

class VFormObject_BevelButton : public VFormObject_Control {
 public:
  VFormObject_BevelButton(VFormContext* context, TbxHandle record, int16_t page);
  void SetFormat(TbxConstPString parameters) override;
  void SetFormatText(TbxConstPString title) override;
  void BoundsChanged(const TbxRect& old, const TbxRect& now) override;
  void Click(const FormClick& click) override;
  const VI_BevelInfoBlock& info();
  int32_t pending_menu() const { return pendingMenu_; }

 private:
  void Bind();
  void StoreFormat(const std::string& text);
  VI_BevelInfoBlock info_;
  int32_t pendingMenu_ = -1;
};

VFormObject* MakeBevelButton(VFormContext* context, TbxHandle record, int16_t page);
// The language's parameter separator (entry 1 of string list 104).
std::string ParameterSeparator();
