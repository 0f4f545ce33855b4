// The form object reference walker: reads the stored object list of an older
// form definition ('FOQz' not in the layout format) object by object,
// without making live objects, and reports each object that refers to a
// field or variable by number.  Every length and count is checked against
// the definition's size.
//
// Definition: an 8-byte head (kind byte 13 at 0, top-level object count at
// 2, the stored offset of the first object at 4, which is not used: the
// objects follow the head); then objects, each starting with its kind byte
// at an even offset.  Kind 0 ends a list and takes 2 bytes.  Sizes:
//   1      reference at 28, name at 30 (padded to even), 4 more bytes when
//          the next 16-bit value is -2, then a 0 word, or 70 bytes and a
//          further padded name; reported with " ..."
//   2 3 4 6  36      11  50      19  40
//   5 20   32 + the 16-bit length at 30 rounded up to even (negative: damage)
//   9      reference at 36, own name at 10, name at 44, then as kind 1
//   10     14 + 2 * ((the 32-bit length at 10 + 1) / 2) (negative or bit 30:
//          damage)
//   18     a group: its objects follow from its byte 8, to their end marker
// Any other kind is damage.  The walk must end exactly at the size.
#pragma once

#include <cstdint>
#include <string>

// Called for each object with a non-zero reference: (caller number,
// reference, the object's text: form name + "." + its name or suffix).
using FormReferenceProc = void (*)(int16_t caller, int16_t reference, const std::string& text,
                                   void* user);

// True when every object was read and the walk ended exactly at size.
bool WalkFormReferences(const std::string& formName, const uint8_t* data, int32_t size,
                        int16_t caller, FormReferenceProc callback, void* user);
