// The edit commands of objects that hold a value but no entry edit: a
// picture field, an enterable area showing a picture, a boolean field.
//
//   Copy   the picture goes to the clipboard as 'PICT' (without the 6-byte
//          trailer of mode and offset that picture values carry)
//   Paste  a 'PICT' on the clipboard becomes the value (with a zero
//          trailer); the field's change flags cleared first; event 20
//   Clear  a picture becomes empty, a boolean field false; event 20
//
// Each answers whether it applied, so that the control raises event 45 and
// redraws only for an object the command meant something to.
#pragma once

class VFormObject_Control;

// The object holds a picture value: a picture field, or an enterable area
// whose value is a picture.
bool HoldsPictureValue(VFormObject_Control* control);
bool CopyPictureValue(VFormObject_Control* control);
bool PastePictureValue(VFormObject_Control* control);
bool ClearValueWithoutEdit(VFormObject_Control* control);
