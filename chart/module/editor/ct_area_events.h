// Host area events of a live area (CtMain selector 1, after CtAreaEvent has
// handled creation, closing and moves): the in-place area's events, the
// button area's, the click dispatch of an area, the editing session the
// chart window runs, the area's event method and the turning of error codes
// into messages.
//
// The host area event is the platform's 16-byte event record: what is the
// code, message the first long (the answer slot), when the second long,
// where the third (the mouse point of clicks), modifiers the final value.
// May yield: the editing session, the event method and the alerts run in
// the host.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "chart/module/entry/ct_event_record.h"
#include "platform/tbx_types.h"

// Answers of host area events.
enum : int32_t {
  kCtAnswerAreaKind = 357,  // code 20
  kCtAnswerKeyNotTaken = 112,
  kCtAnswerMinimumSize = 121,  // code 50, in the final value
};

constexpr int16_t kCtSystemErrorTexts = 14520;
constexpr int16_t kCtInformAlert = 14532;
constexpr int16_t kCtAskAlert = 14531;
constexpr int16_t kCtModuleTexts = 14510;

// The editor's area_event: one host area event of the area (also kinds 1
// and 3).
void CtHandleAreaEvent(TbxHandle area, void* event);
void CtInPlaceAreaEvent(CtEventRecord* event, TbxHandle area);
void CtButtonAreaEvent(CtEventRecord* event, TbxHandle area);
// A click at point (port coordinates); restricted lets only the content,
// the scroll bars and the rest of the area's body take it.
void CtAreaClick(CtArea* area, TbxPoint point, int16_t modifiers, bool restricted);
// Tracks the mouse over the rounded button from a press at point; true when
// it was released inside.
bool CtTrackAreaButton(const TbxRect& rect, TbxPoint point);
// The button area: its name centred in a rounded box.
void CtDrawAreaButton(CtArea* area);

// Calls the event method for the area's pending code when its mask wants
// it; true when the mask bit was set.
bool CtCallEventMethod(int32_t areaReference, CtArea* area);

// The message of a code: 1 to 67 the chart's texts (14521), others the
// system's (14520), unknown ones item 1 followed by the code.
void CtErrorMessage(int16_t code, TbxPString out);
void CtReportError(CtArea* area, int16_t code);
// Shows text: 14531 asks (1 yes, else 2), 14532 informs (2).
int16_t CtHostAlert(CtArea* area, int16_t alertId, const uint8_t* text);
int16_t CtAlertFromList(CtArea* area, int16_t alertId, int16_t item);
// Item 5 of 14510 with its first "^0" replaced by the number.
void CtReportReadError(CtArea* area, int16_t error);
