// References in texts shown to the user: "<reference>" or
// "<reference;format>" naming a field ("[Table]Field", or a field of the
// default table), a title ("?Field", "?[Table]"), or a language variable;
// list references (":list,item") and the default-value placeholders "#D",
// "#H" and "#N".  Expansion is repeated (an expansion may produce references)
// within a pass limit of five times the references the text had; what is
// left after it is removed.  Expanded texts stop at 32000 characters.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// Expands the text handle in place (resized as needed); descriptor and record
// are the default table's (either may be null).
void ExpandTextReferences(TbxHandle text, TbxHandle descriptor, TbxHandle record);
// The same on a string, cut to maximum characters; with listReferences a
// string beginning with ':' is first read as a list reference.
void ExpandReferencesInString(unsigned char string[256], int32_t maximum, TbxHandle descriptor,
                              TbxHandle record, bool listReferences);
// ":list,item" (the first character is not read) becomes that item of that
// string list, read with the top of the methods' resource files current
// (UseTopResFile; the current file is current again afterwards); a string
// without ',' from its second character on, or naming list or item 0, stays.
// True when the string was replaced.
bool ExpandStringListReference(unsigned char string[256]);
// A number of a list reference: an interprocess variable's value (0xD7 or
// the interprocess prefix first), else the decimal text.
int16_t ListRefNumber(TbxConstPString text);
// '<' each followed later by a '>'.
int32_t CountTextReferences(TbxHandle text);
// Removes every span from a '<' to the next '>'.
void RemoveTextReferences(TbxHandle text);
bool TextHasReference(const unsigned char* characters, int32_t count);
// Replaces the first '#' and its letter: D today's date (answers 4), H the
// time of day (11), N the table's next sequence number (2), another letter by
// nothing (2).  No '#', or '#' last: unchanged, 2.
int16_t ExpandDefaultPlaceholder(unsigned char string[256], int16_t table, TbxHandle descriptor);
