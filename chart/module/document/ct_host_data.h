// Host data shown by a document: the attachments of text objects (runs of
// text standing for a record field, a language variable or an expression)
// and pictures bound to a picture field.
//
// An attachment shows its reference or, while the area's show-values
// setting is on, its value.  A document from outside (a file, a field, the
// host's store, a linked picture, objects pasted from the system
// clipboard) may hold expressions and variable names the user never saw:
// until the user (or the host's code) allows values for the area
// (editor.valuesAllowed), those show their reference, unevaluated, and
// nothing of them is run; field values are read as usual.
// May yield: as the host services do.
#pragma once

#include <cstdint>
#include <string>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

// The reference text: the field reference, the expression's source or the
// variable's name between the module's two list characters, with ";" and
// the format when there is one.  A new handle of the characters (no length
// byte); none when memory is short.
TbxHandle CtAttachmentNameText(CtArea* area, TbxHandle attachment);
// The value, formatted; a single space when it cannot be read or is empty.
TbxHandle CtAttachmentValueText(CtArea* area, TbxHandle attachment);
// What the attachment shows in the area now: its value while the area
// shows values (expressions and variables of a document from outside only
// once values are allowed), else its reference text.
std::string CtAttachmentShownText(CtArea* area, TbxHandle attachment);

// Makes every attachment's text again (values or references as the area
// shows them); true when the object has attachments.
bool CtRefreshTextObject(CtArea* area, bool redraw, TbxHandle object);
// Takes the bound field's picture again; true when the object is bound.
bool CtRefreshFieldPicture(CtArea* area, TbxHandle object, bool redraw);
// Both over a list, groups included; true when anything changed.
bool CtRefreshList(CtArea* area, bool redraw, TbxHandle list);
bool CtRefreshHostData(CtArea* area, bool redraw, TbxHandle list);

// Sets the date and time format bytes and the format text (a length-
// prefixed string, none for no format) of the object's attachments (those
// overlapping its text selection with selectionOnly), then makes their
// texts again; true when any attachment changed.
bool CtFormatAttachments(CtArea* area, uint8_t dateFormat, uint8_t timeFormat,
                         const uint8_t* format, bool selectionOnly, bool redraw, TbxHandle object);
// The same for every text object of the list, groups included.
bool CtFormatListAttachments(CtArea* area, uint8_t dateFormat, uint8_t timeFormat,
                             const uint8_t* format, TbxHandle list);
// The field format command: the attachments selected in the text being
// edited, or else those of the selected objects.
// The format text the attachments a format change would reach have in
// common (those the edited text's selection meets, else those of the
// selected objects): kCtStyleCommon with it in out, else mixed or absent
// with out empty.
int16_t CtQueryRefText(CtArea* area, TbxPString out);
void CtFormatTargetAttachments(CtArea* area, uint8_t dateFormat, uint8_t timeFormat,
                               const uint8_t* format);

// The host's tokens of length characters of an expression (*tokens none
// on failure, the error answered).
int16_t CtTokenizeFormula(int32_t length, const char* characters, TbxHandle* tokens);
// An expression attachment (table -3, field -1) holding the tokens of the
// text's characters and no format; *attachment none on any error.
int16_t CtNewExpressionAttachment(TbxHandle text, TbxHandle* attachment);

// Dissolves the host data into plain content, for good.  A text object's
// attachments go (while references are shown each attachment's text
// becomes the plain name it stands for; shown values stay); true when it
// had attachments.
bool CtDetachTextObject(CtArea* area, bool redraw, TbxHandle object);
// A picture object loses its link, or else its field binding; false when
// it had neither.
bool CtDetachPicture(CtArea* area, TbxHandle object);
// Every object of the list: links go, text objects (not one being edited)
// and pictures are detached, groups in turn; true when anything changed.
bool CtDetachList(CtArea* area, TbxHandle list);
// Appends to pairs (16-bit table and field each) what the list's objects
// read of the host: a field attachment or picture its (table, field), any
// other attachment (-3, 0) then (-2, 0).  The memory error stops it.
int16_t CtCollectReferencedFields(CtArea* area, TbxHandle pairs, TbxHandle list);
