// The by-name accessors of a dialog's variables: whole values, typed values
// read and written inside the dialog's context, and the array variables of
// its lists and pop-up menus.  Names are zero-terminated texts, compared as
// variable names are.  A missing variable reads as undefined: getters give
// 0, empty texts or null handles.
//
// The array accessors answer the array's type code minus 13 (5 for a text
// array, 8 for a fixed-string array, ...) and do nothing to an array of
// another kind; callers compare the answer with the kinds they expect.
#pragma once

#include <cstdint>

#include "language/dialogs/dialog_context.h"
#include "language/values/value_cell.h"
#include "platform/tbx_types.h"
#include "platform/tbx_windows.h"

class ToolBarQz;

// Name conversions.
void CStringToPString(const char* text, TbxPString out);
void PStringToCString(TbxConstPString string, char* out);
bool PNameEqualsCString(TbxConstPString name, const char* text);

// Whole values through the dialog's table (no switch).  Get shares the
// variable's storage; Set takes the value over, first releasing the present
// one when releaseOld is set.
bool DialogGetVariable(DialogContext* context, const char* name, ValueCell* out);
bool DialogSetVariable(DialogContext* context, const char* name, const ValueCell* value,
                       bool releaseOld);
// Enables or disables the variable (and the objects bound to it): its change
// count moves only when its state changes.  Disabling an absent variable
// makes it, undefined and disabled, so that the objects its form binds to
// it later show the state; enabling an absent one does nothing.
void EnableVariableByName(DialogContext* context, const char* name, bool enable);
bool VariableIsEnabled(DialogContext* context, const char* name);

// Typed values.  The long of a real is truncated toward zero; the long of an
// array is its current element, which setting a long moves.
int32_t DialogGetLongVariable(DialogContext* context, const char* name);
void DialogSetLongVariable(DialogContext* context, const char* name, int32_t value);
double DialogGetRealVariable(DialogContext* context, const char* name);
void DialogSetRealVariable(DialogContext* context, const char* name, double value);
DateRec DialogGetDateVariable(DialogContext* context, const char* name);
void DialogSetDateVariable(DialogContext* context, const char* name, const DateRec& date);
int32_t DialogGetTimeVariable(DialogContext* context, const char* name);
void DialogSetTimeVariable(DialogContext* context, const char* name, int32_t value);
// A text, a text or fixed-string array's current element, a fixed string:
// its first 255 characters; else empty.
void DialogGetStringVariable(DialogContext* context, const char* name, TbxPString out);
void DialogSetStringVariable(DialogContext* context, const char* name, TbxConstPString value);
// The variable becomes a text held by text (taken over; null: empty).
void DialogSetTextVariableFromHandle(DialogContext* context, const char* name, TbxHandle text);
// A new handle of the variable's text (as DialogGetStringVariable reads it,
// not cut); null for empty texts and other kinds.  The caller owns it.
TbxHandle DialogGetVariableAsHandle(DialogContext* context, const char* name);
// The variable becomes a picture-kind value (10) holding h (taken over).
void DialogSetHandleVariable(DialogContext* context, const char* name, TbxHandle h);

// New empty arrays (the old value released).
void DialogNewTextArray(DialogContext* context, const char* name);
void DialogNewFixedStringArray(DialogContext* context, const char* name, int16_t width);
void DialogNewLongArray(DialogContext* context, const char* name);
void DialogNewRealArray(DialogContext* context, const char* name);
void DialogNewPictureArray(DialogContext* context, const char* name);
void DialogNewDateArray(DialogContext* context, const char* name);
void DialogNewBooleanArray(DialogContext* context, const char* name);

// Text and fixed-string arrays: an index that is negative or above the count
// appends, another replaces that element.  The array is stored back as it is
// (never copied).
int16_t DialogAppendToArray(DialogContext* context, const char* name, int16_t index,
                            TbxConstPString text);
int16_t DialogSetTextElementFromHandle(DialogContext* context, const char* name, int16_t index,
                                       TbxHandle text);
// Real, integer and long arrays (integers and longs truncated toward zero).
int16_t DialogSetNumericArrayElement(DialogContext* context, const char* name, int16_t index,
                                     double value);
// The same with a long; another kind answers its type code itself.
int16_t DialogSetLongArrayElement(DialogContext* context, const char* name, int16_t index,
                                  int32_t value);
int16_t DialogSetBooleanArrayElement(DialogContext* context, const char* name, int16_t index,
                                     bool value);
// A copy of picture is kept.
int16_t DialogSetPictureArrayElement(DialogContext* context, const char* name, int16_t index,
                                     TbxHandle picture);
int16_t DialogSetDateArrayElement(DialogContext* context, const char* name, int16_t index,
                                  const DateRec& date);
// Picture arrays: a copy of each picture resource of the list appended (a
// missing one appends an empty element), the resources released.
int16_t DialogAppendPicturesById(DialogContext* context, const char* name, int16_t count,
                                 const int16_t* pictureIds);
void DialogResizeArray(DialogContext* context, const char* name, int32_t count);
void DialogDeleteArrayElements(DialogContext* context, const char* name, int32_t first,
                               int32_t count);

// New text arrays: the items of 'STR#' list up to its first empty one; the
// strings of 'TXT#' resource (a 16-bit count, then zero-terminated strings,
// each item its whole string, stopping at the end of the resource); the item
// texts of a menu (the current bar's, else its resource).
void DialogFillArrayFromStringList(DialogContext* context, const char* name, int16_t listId);
void DialogFillArrayFromTextList(DialogContext* context, const char* name, int16_t resourceId);
void DialogFillArrayFromMenu(DialogContext* context, const char* name, int16_t menuId);
// A text split into items (each at most 255 characters; CR ends a line, TAB
// a column): mode 0 its lines; 1 each line's first column; 2 one item per
// column of the first line, each the column's values of every line followed
// by a TAB; 3 the first line's columns.  In modes 1 and 2 a line's CR ends
// its item, so a line short of columns gives an empty piece.  Any other mode
// gives an empty array.
void DialogFillArrayFromText(DialogContext* context, const char* name, TbxHandle text,
                             int16_t mode);

// New text arrays of the structure's names.  Tables: with useTitles and a
// table-title list, the titles of its records in its order (a record whose
// position is beyond the table count, or whose table is hidden or has only
// subtable fields, is left out; an empty title gives the table's name);
// else the names of the visible tables.  Fields of the table at position
// table (taken as 8 bits; outside: an empty array): with useTitles and a
// title list, position selects a record of it and its field titles are the
// names (a record without field titles gives its table's visible fields'
// names); else the names of the table's visible fields.  A field whose type
// character (type + 1) is in typeFilter (null or empty: none) is left out.
void DialogFillTableNames(DialogContext* context, const char* name, bool useTitles);
void DialogFillFieldNames(DialogContext* context, const char* name, int16_t table, bool useTitles,
                          const char* typeFilter);

// The hierarchical lists lie above the language: the commands library
// installs the lookup of a list's selected item at start-up.  It answers,
// for the list of id list, the selected item (when its position is between
// 1 and the list's row count): the item, its 16-bit item number and its text
// (length-prefixed); false otherwise.
using DialogListLookup = bool (*)(int32_t list, TbxHandle* item, int16_t* itemNumber,
                                  unsigned char text[256]);
void SetDialogListLookup(DialogListLookup lookup);
// The variable's long value names a list: its selected item, item number and
// text (at most 80 characters, text has room for 81 bytes); false with
// cleared outputs when the value is 0, names no live list or nothing valid
// is selected, or no lookup is installed.
bool DialogGetSelectedListItem(DialogContext* context, const char* name, TbxHandle* itemData,
                               int16_t* itemNumber, unsigned char text[81]);

// The value of the document the window table keeps for the window (as the
// forms layer gives it); 0 for a window that is not registered, one without
// a document, or without the forms layer.
int32_t WindowDocumentValue(TbxNativeWindow window);
// The toolbar's own window when it shows as an icon bar (mode 2), else 0.
TbxNativeWindow ToolbarFloatingWindow(const ToolBarQz* toolbar);
