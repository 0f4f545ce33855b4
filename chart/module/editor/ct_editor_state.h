// The editing state an area keeps beside its document: the id counter, the
// attributes new objects take, the pattern tables, the change flags and
// pending event code, the drawing modes, the default series fills and the
// per-session "values allowed" state.  The program's own record (no stored
// layout); zero-filled memory is "no editor yet".
#pragma once

#include <cstdint>

#include "chart/module/data/ct_styles.h"
#include "platform/tbx_types.h"

constexpr int16_t kCtPatternCount = 33;

struct CtLongRectState {
  int32_t top, left, bottom, right;
};

// The area's one level of undo: the last undoable change and whether it is
// done (it can be undone) or undone (it can be redone).  Which fields a
// record uses depends on its kind (ct_undo.h).
struct CtUndoRecord {
  uint8_t kind;  // 0 no record
  uint8_t done;
  uint8_t argument;  // of a cut or an arrangement command, for the redo
  TbxHandle data;    // an object list, or the attribute set of kind 8
  TbxHandle group;   // the group a pending group command made
  int32_t dh, dv;    // a move
  int16_t angle;     // a rotation
  CtLongRectState frame;
  int32_t centreH, centreV;  // a point edit: the object's centre,
  int16_t pointIndex;        // the point's index
  int32_t pointH, pointV;    // and the point
  // The text being edited: its range and what a style or text change kept.
  // range: the selection when the step began, then the range typed or
  // pasted over (its end stored once rangeStored is set).  savedText names
  // a text-edit record (by its id), savedAttachments that record's
  // attachment list, savedStyle the style runs of kind 9.
  uint8_t textSubKind;
  uint8_t rangeStored;
  int16_t range[4];
  TbxHandle savedStyle, savedText, savedAttachments;
};

struct CtEditorState {
  uint8_t ready;  // CtInitEditor ran and CtDisposeEditor did not since
  // Evaluating formula and expression series is allowed: set for documents
  // made in this session, cleared by the document reader for documents
  // from outside.  Never stored.
  uint8_t valuesAllowed;
  int32_t idCounter;
  int32_t defaultUserValue;
  int16_t textFont, textSize, textFace;
  uint32_t textColor;
  uint8_t textTransfer;
  int16_t textJustification;  // 0 left, 1 centre, -1 right
  CtLineStyle lineStyle;
  CtFillStyle fillStyle;
  int32_t cornerRadius;
  uint8_t arrowKind, arrowEnds;
  uint8_t patterns[2][kCtPatternCount][8];  // 'PAT#' 14500 and 14501
  uint32_t changeFlags;
  uint32_t linksChanged;
  int16_t pendingEvent;
  uint8_t selectionChanged[2];
  uint8_t docChanged[2];
  int8_t drawMode;  // below 0: outlines only
  uint8_t recordingPicture;
  uint8_t blackAndWhite;
  uint8_t minimumPrintWidth;
  TbxHandle defaultFills;  // 16-bit count, 14-byte fill styles
  TbxHandle drawWork;      // the chart drawing's work handle
  TbxHandle entryTable;    // 12-byte entries
  CtLongRectState docBounds;
  int32_t docOriginH, docOriginV;
  TbxRect windowRect;
  int16_t scrollBarThickness;
  int16_t rulerDivisions;
  int32_t rulerA, rulerB;
  uint8_t scrollBarsShown, autoScroll, typeBoxShown, toolStripShown, rulersShown;
  uint8_t rulerOriginLocked, zoomedToFit;
  uint8_t displayFlags[5];
  uint8_t areaOptions[3];
  uint8_t gridSnap;
  int32_t gridStep;
  uint8_t optionCopies[2];
  int16_t lastClickH, lastClickV;
  int16_t handleMode;
  int16_t tool;
  uint8_t toolLocked;
  uint8_t toolEnabled[7], toolHighlighted[7];
  int32_t rulerOriginH, rulerOriginV;
  CtUndoRecord undo;
  int16_t pageMargins[4];
  // Duplicate places its copy by the last offset used while this is set
  // (any change of the selection clears it); document units.
  uint8_t duplicateOffsetSet;
  int32_t duplicateH, duplicateV;
  // The rulers' marks of the mouse (port pixels) and the last click in the
  // document (INT32_MIN before the first).
  int16_t hRulerMark, vRulerMark;
  int32_t lastClickDocH, lastClickDocV;
  uint8_t hitTesting;  // objects are drawn for a hit test
};
