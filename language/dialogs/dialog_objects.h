// The accessors of a dialog's form objects by name: the objects that show a
// variable (variable objects) or carry an object name, their rectangles,
// enabled and hidden states, titles, fonts, colours and values, the entered
// object and its text, the list of a variable, the page.
//
// A walk over the variable objects of a variable takes a form whose record
// is a page set only, pages from the last to the first, each page's objects
// in order, and the variable objects (type 9) whose variable name matches.
// On a form without a page set, or names that match nothing, nothing is done.
#pragma once

#include <cstdint>

#include "language/dialogs/dialog_context.h"
#include "platform/tbx_types.h"

// The rectangle of the first object of that object name (of the first
// variable object of that variable); the empty rectangle when none.
void DialogObjectRectByName(DialogContext* context, const char* objectName, TbxRect* out);
void DialogObjectRectByVariable(DialogContext* context, const char* variableName, TbxRect* out);
// Every variable object of the variable: enterable or not, shown or hidden.
void SetObjectsEnabledByName(DialogContext* context, const char* variableName, bool enable);
void SetObjectsVisibleByName(DialogContext* context, const char* variableName, bool visible);
// Every object of that object name, of any type: shown or hidden.
void SetObjectsVisibleByObjectName(DialogContext* context, const char* objectName, bool visible);
// Every variable object of the variable gets the title.
void DialogSetObjectTitlesByVariable(DialogContext* context, const char* variableName,
                                     TbxConstPString title);
// The font of the last matching variable object; the outputs are untouched
// when none matches.
void DialogGetObjectFontByVariable(DialogContext* context, const char* variableName, uint8_t* style,
                                   int16_t* fontNumber, int16_t* size, uint8_t* fourth);
// Every variable object of the variable: its 32-bit property (its rectangle
// redrawn), its two 16-bit properties, a colour block (objects of display 0
// only) or its information text.
void DialogSetObjectValueByVariable(DialogContext* context, const char* variableName,
                                    int32_t value);
void DialogSetObjectShortsByVariable(DialogContext* context, const char* variableName,
                                     int16_t first, int16_t second);
void DialogSetObjectColorsByVariable(DialogContext* context, const char* variableName,
                                     const uint8_t block[12], bool firstSlot);
// Every variable object of the variable gets the display format.
void DialogSetObjectFormatByVariable(DialogContext* context, const char* variableName,
                                     TbxConstPString format);
void DialogSetObjectInfoTextByVariable(DialogContext* context, const char* variableName,
                                       TbxConstPString text);
// Every variable object of the variable gets one bound of its value range
// (first: the upper, else the lower), a cell as DialogFormEngine::
// SetObjectBound takes it.
void DialogSetObjectBoundByVariable(DialogContext* context, const char* variableName, bool first,
                                    const uint8_t cell[12]);
// Nothing while closed; else inside the context every object of that object
// name (byVariable false) or every variable object of the variable gets text
// as what it shows: text objects and group boxes their text, bevel buttons
// (displays 18 to 20) their button title, other variable objects their
// title; each object's rectangle is redrawn.
void DialogSetObjectTitle(DialogContext* context, const char* name, bool byVariable,
                          TbxConstPString text);
// The live object of the first list (display 11) of the variable, pages
// from the last; null when none.
void* FindListObjectOfVariable(DialogContext* context, const char* variableName);
// Sets "<name>#" (the name cut to 30 characters) to value; with extra not 0
// the list's live object keeps extra: true only then.
bool DialogSetListVariable(DialogContext* context, const char* name, int32_t value, int32_t extra);
// Inside the context, finds the variable object of the variable on any page
// and applies the form engine's object setter with value to every object of
// that object's own object name.
void DialogApplyToObjectsByVariable(DialogContext* context, const char* variableName,
                                    int32_t value);
// The form's current page (0 without a form).
int16_t DialogCurrentPage(DialogContext* context);
// The entered object's name; empty when none.
void DialogCurrentObjectName(DialogContext* context, TbxPString out);
// Selects start to end in the entered object's text, with the dialog's port current.
void DialogSetSelection(DialogContext* context, int32_t start, int32_t end);
// A copy of the entered object's text (the caller owns it); null when none or empty.
TbxHandle DialogGetCurrentText(DialogContext* context);
// The form's record of two related objects: their variable names (empty
// when absent) and the four values kept with them.
void DialogGetFormPairInfo(DialogContext* context, TbxPString name1, int32_t* value1,
                           int32_t* value2, int32_t* value3, TbxPString name2, int32_t* value4);
