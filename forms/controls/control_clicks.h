// What a click or a key does to buttons, check boxes, radio buttons and the
// invisible and highlight buttons, the radio-group rules, and the display
// text of one element of an array variable in an object's format.
//
// The click handlers answer whether the value changed; they do nothing for
// an object without value (its variable missing).  They track the press
// through the object's interface object: drawn pressed while the mouse is
// inside with the button down, the change made only when it is released
// inside.  A press whose release was seen before tracking began (a scripted
// click, or a person's quick one) ends where the button came up, or where
// the press was when no release is waiting.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tbx_types.h"

class VFormObject;
class VFormObject_Control;
class VIObj;
struct ValueCell;

// The interface object that draws and tracks a control: its display
// rectangle, the draw kind of its sub-kind, its title (the display format
// text) and value, its appearance handler, dimmed without value.
void BindControlIObj(VFormObject_Control* control, VIObj* out);

// Follows the press on a bound interface object from point (window
// coordinates); true when it ended inside.
bool TrackControlPress(VIObj* object, TbxPoint point);

bool ClickPushButton(VFormObject_Control* control, TbxPoint point);
bool ClickRadioButton(VFormObject_Control* control, TbxPoint point);
bool ClickCheckBox(VFormObject_Control* control, TbxPoint point);
// byKey: a key pressed it (the highlight stays 3 ticks).
bool ClickInvisibleButton(VFormObject_Control* control, TbxPoint point, bool byKey);
bool ClickHighlightButton(VFormObject_Control* control, TbxPoint point, bool byKey);

// A boolean field clicked (or, byKey, pressed by Space) as a check box: the
// box is tracked in the field's rectangle with the field's format text, and
// when released inside (always by key) the field takes the other state and
// the table's current record is marked modified.  True when it changed;
// false for any other field.
bool ClickBooleanFieldCheckBox(VFormObject_Control* control, TbxPoint point, bool byKey);

// Every other object of the object's page list in its radio group that
// holds true gets 0 and is redrawn.
void UncheckOtherGroupMembers(VFormObject* object);
// The radio button (sub-kind 3) of the group before (previous) or after the
// record in list order, wrapping; null when the group has no other.
TbxHandle FindAdjacentRadioButton(TbxHandle record, TbxHandle first, bool previous);

// The format text is exactly "!" (a marker, not a format).
bool FormatIsMarker(TbxConstPString format);
// Bit n of a 32-byte set; false outside 0..255.
bool BitTest256(const uint8_t set[32], int32_t n);
// True when cell is not a boolean array or n is beyond it; else bit n.
bool BoolArrayTestElement(const ValueCell& cell, int32_t n);
// The display text of element n of an array cell through format: false
// (and an empty text) for a negative n, one beyond the count, a cell that
// is no array of a kind shown, or an element type without a text.  A text
// or fixed-string element passes whole without a format or with the marker
// "!", else its first 80 characters go through the mask; dates and times
// take the format's code (0 without one).
bool GetObjectDisplayText(TbxConstPString format, int32_t n, const ValueCell& array,
                          std::string* out);
