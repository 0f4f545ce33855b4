// The wrappers of the host services the chart module calls: each builds a
// block of its own, fills the named fields from its arguments, calls the
// host through CtCallHost and copies back what the service answers.  Unless
// stated a wrapper answers the block's result (0 success, -1 not served);
// out arguments are written only on success unless stated.
//
// `virtualStructure` asks for the tables and fields as the user sees them
// (the mark 911 in long4).  Texts are length-prefixed, at most 255
// characters unless stated.  May yield: as the service does.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// The module's form of a database value: a field type and its value.
struct CtTypedValue {
  int16_t type;         // FieldTypeCode; 30 a BLOB; -1 a value that could not be converted
  uint8_t string[256];  // 0
  double real;          // 1
  int16_t textLength;   // 2
  TbxHandle handle;     // 2 (text), 3 (picture), 30 (BLOB)
  int16_t date[3];      // 4: day, month, year
  uint8_t boolean;      // 6
  int16_t integer;      // 8
  int32_t longValue;    // 9, 11 (seconds)
};

constexpr int32_t kCtVirtualStructureMark = 911;

// ---- Database services -------------------------------------------------
bool CtHostHasVirtualStructure();                                   // 301
int16_t CtHostVirtualToTable(int16_t position);                     // 302
int16_t CtHostVirtualToField(int16_t* table, int16_t position);     // 303
int16_t CtHostTableToVirtual(int16_t table);                        // 382
int16_t CtHostFieldToVirtual(int16_t table, int16_t field);         // 383
int16_t CtHostFirstRecord(int16_t table);                           // 8
int16_t CtHostNextRecord(int16_t table);                            // 3
int16_t CtHostRecordsInSelection(int16_t table, int32_t* out);      // 6
int16_t CtHostSelectedRecordPosition(int16_t table, int32_t* out);  // 51
int16_t CtHostGotoSelectedRecord(int16_t table, int32_t position);  // 5
int16_t CtHostQuery(int16_t table);                                 // 14
int16_t CtHostOrderBy(int16_t table);                               // 13
int16_t CtHostCountTables(int16_t* out);                            // 9
int16_t CtHostCountFields(int16_t table, int16_t* out);             // 10
// 11: *hidden = the table is hidden (long1 is not 1); name, when given, the
// table's name (its title in the visible structure).
int16_t CtHostTableName(int16_t table, bool* hidden, TbxPString name);
int16_t CtHostFieldLength(int16_t table, int16_t field, int16_t* out);  // 12
int16_t CtHostFieldType(int16_t table, int16_t field, int16_t* out);    // 12
// 12: the type, the flag word (0x100 an invisible field) and, when given,
// the name.
int16_t CtHostFieldInfo(int16_t table, int16_t field, int16_t* type, int32_t* flags,
                        TbxPString name, bool virtualStructure);
int16_t CtHostGetFieldValue(int16_t table, int16_t field, CtTypedValue* out);  // 17
int16_t CtHostGetFieldHandle(int16_t table, int16_t field, TbxHandle* out);    // 17, 0 on failure
int16_t CtHostSetFieldHandle(int16_t table, int16_t field, TbxHandle value);   // 18
// 48, or 49 with a table of 0 or less (then *table is the chosen table).
int16_t CtHostFieldChooser(int32_t optionA, int32_t optionB, int16_t* table, int16_t* field);
int16_t CtHostParseFieldReference(const uint8_t* reference, int16_t* table, int16_t* field);  // 50
int16_t CtHostPrepareData();  // 65; always 0

// ---- Language and process services ------------------------------------
int16_t CtHostExecute(const char* text, int32_t length);                      // 30
int16_t CtHostEvaluate(const char* text, int32_t length, CtTypedValue* out);  // 31
int16_t CtHostVariableValue(TbxHandle reference, CtTypedValue* out);          // 84
int16_t CtHostSetWindowTitle(uint32_t window, const uint8_t* title);          // 66
int16_t CtHostTokenize(TbxHandle text, TbxHandle* out);                       // 82
int16_t CtHostTokensToText(TbxHandle tokens, TbxHandle* out);                 // 116
int16_t CtHostConvertTokens(TbxHandle tokens);                                // 162
int16_t CtHostWindowProcess(uint32_t window, int32_t* out);                   // 90
int16_t CtHostCurrentProcess(int32_t* out);                                   // 91
int16_t CtHostMethodNumber(const uint8_t* name, int32_t* out);                // 117
// 118: runs method number with count parameters; cellsId is the registry id
// of count + 1 value cells (cell 0 the result, cells 1..count the
// parameters).
int16_t CtHostCallMethod(int32_t method, uint32_t cellsId, int32_t count);
// 361: waits up to ticks for the running process's next event of mask:
// 1 when one came (copied into the 16-byte record out), 0 when the wait
// ended without one, -1 when the host gives no events.  Other host
// processes may run during the wait.
int16_t CtHostNextEvent(void* out, uint16_t mask, int32_t ticks);
int32_t CtHostToolbarHeight();              // 178; 0 when the host answers -1
int16_t CtHostToolbarUpdate(int32_t mode);  // 179
int16_t CtHostToolbarDraw(const uint8_t name[81], int32_t value);  // 305

// ---- Services this host does not serve --------------------------------
int16_t CtHostRequest80();  // 0: the answer is not set
int16_t CtHostRequest100(const uint8_t* name, TbxHandle* out);
int16_t CtHostRequest101(const uint8_t* name, int32_t a, int32_t b, TbxHandle h, int32_t c);
bool CtHostRequest127(const uint8_t* name, int32_t a, int32_t b);

// ---- Dialog services (dialog is the host's dialog reference) ----------
int32_t CtHostNewDialogContext();  // 200
// 201: the form named formName (a C string); the dialog reference, 0 when
// the host opens none.  The host takes the window kind in optionC and the
// dialog context whose variables the form shows in optionE.
constexpr int32_t kCtModalDialogKind = 1;
int32_t CtHostOpenDialog(const char* formName, const uint8_t* title, int32_t optionA,
                         int16_t optionB, int32_t optionC, uint8_t optionD, int32_t optionE);
int16_t CtHostCloseDialog(int32_t dialog);  // 202
// 203: one pass of the modal loop; hit the name of the object hit, *cancelled
// the dialog was cancelled; answers true when the dialog is finished.
bool CtHostDialogStep(int32_t dialog, TbxPString hit, bool* cancelled);
int16_t CtHostEnableObject(int32_t dialog, const char* name, bool enable);   // 204
int16_t CtHostEnableObjects(int32_t dialog, const char* name, bool enable);  // 251
// 252: this host keeps the value as the lower bound of the variable's
// objects (kind 5: no bound); the value itself is set with 208 or 210.
int16_t CtHostResetVariable(int32_t dialog, const char* name);                    // 252, kind 5
int32_t CtHostGetDialogLong(int32_t dialog, const char* name);                    // 207
int16_t CtHostSetDialogLong(int32_t dialog, const char* name, int32_t value);     // 208
double CtHostGetDialogReal(int32_t dialog, const char* name);                     // 209
int16_t CtHostSetDialogReal(int32_t dialog, const char* name, double value);      // 210
int16_t CtHostGetDialogString(int32_t dialog, const char* name, TbxPString out);  // 211
int16_t CtHostSetDialogString(int32_t dialog, const char* name, const uint8_t* value);  // 212
bool CtHostNameEquals(const uint8_t* text, const char* name);                           // 214
int16_t CtHostEnterDialog(int32_t dialog, int32_t* saved);                              // 215
int16_t CtHostLeaveDialog(int32_t dialog, int32_t saved);                               // 216
int16_t CtHostShowObject(int32_t dialog, const char* name, bool visible);               // 232
int32_t CtHostArrayCount(int32_t dialog, const char* name);                             // 242
int16_t CtHostRedrawObject(int32_t dialog, const char* name);                           // 244
int16_t CtHostAlert(const uint8_t* text);                                               // 249
bool CtHostConfirm(const uint8_t* text);                                                // 250
// 203 with the event record (a registered event id) and 'MACH'.
bool CtHostDialogStepEvent(int32_t dialog, uint32_t eventId, TbxPString hit, bool* cancelled);
int16_t CtHostSetVariableReal(int32_t dialog, const char* name, double value);  // 252, kind 1
// 206: cellId is the registry id of a host value cell.
int16_t CtHostSetVariableCell(int32_t dialog, const char* name, uint32_t cellId);
// 213 with a copy of 'PICT' pictureId, released afterwards; nothing is sent
// when the copy cannot be made.
int16_t CtHostSetDialogPicture(int32_t dialog, const char* name, int16_t pictureId);
int16_t CtHostGetArrayString(int32_t dialog, const char* name, int32_t element,
                             TbxPString out);                                     // 218
int32_t CtHostGetArrayNumber(int32_t dialog, const char* name, int32_t element);  // 219
int16_t CtHostSetItemNumber(int32_t dialog, const char* name, int32_t value);     // 221
int16_t CtHostFillFromResource(int32_t dialog, const char* name, TbxResType type,
                               int16_t id);                                            // 223
int16_t CtHostFillTableList(int32_t dialog, const char* name, bool virtualStructure);  // 224
int16_t CtHostFillFieldList(int16_t table, int32_t dialog, const char* name, const char* typeFilter,
                            bool virtualStructure);             // 225
int16_t CtHostRetainDialog(int32_t dialog);                     // 226
int16_t CtHostReleaseDialog(int32_t dialog);                    // 227
int16_t CtHostNewFixedArray(int32_t dialog, const char* name);  // 228
int16_t CtHostAppendToArray(int32_t dialog, const char* name, int32_t maximum,
                            const uint8_t* text);                                      // 229
int16_t CtHostSetDialogDate(int32_t dialog, const char* name, const int16_t date[3]);  // 230
int16_t CtHostGetDialogDate(int32_t dialog, const char* name, int16_t date[3]);        // 231
int32_t CtHostDialogShortValue(int32_t dialog);                                        // 234
// 237: the two names (at most 80 characters); true when long1 equals long4.
bool CtHostDialogInfo(int32_t dialog, int32_t a, int32_t b, TbxPString first, TbxPString second);
int16_t CtHostNewLongArray(int32_t dialog, const char* name);  // 239
int16_t CtHostSetArrayElement(int32_t dialog, const char* name, int32_t at,
                              int32_t value);  // 240
int16_t CtHostFillFromText(int32_t dialog, const char* name, TbxHandle text,
                           int32_t count);  // 241
int16_t CtHostDeleteArrayElements(int32_t dialog, const char* name, int16_t first,
                                  int16_t count);  // 243

// ---- Publications: this host keeps none -------------------------------
// Each answers that the service is not available: false, nothing found, or
// a code that is not 0 (-1).  No host call is made.
int16_t CtHostPublish(const uint8_t* name, TbxHandle picture);
int16_t CtHostUnpublish(const uint8_t* name);
int16_t CtHostSubscribe(const uint8_t* name, TbxHandle* out);
int16_t CtHostUnsubscribe(const uint8_t* name);
bool CtHostPublicationExists(const uint8_t* name);
bool CtHostSubscriptionChanged(const uint8_t* name);
int16_t CtHostPublicationName(int16_t index, TbxPString out);
int16_t CtHostUpdatePublication(const uint8_t* name, TbxHandle picture);

// ---- Printing ----------------------------------------------------------
// 104 (printing is allowed); the platform has no printing session to open,
// so its printing error is 0.
int16_t CtHostOpenPrinting();
// 105.
int16_t CtHostClosePrinting();
// 556, 130 (-2, -2), 557: *out a copy of the host's print record, or a
// default record when the host has none; 0 or the memory error.
int16_t CtHostPageSetup(TbxHandle* out);
