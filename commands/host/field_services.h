// The field services of the host entry: the fields of a table's current
// record read and written one value at a time, the subrecords of a subtable
// field, and the table's plug-in flag.
//
// The value travels in the block field the field's type names (the value
// slot):
//   alpha           name (length-prefixed, at most 80 characters)
//   real            real
//   text, picture,  valueLength (-1 for 32768 bytes or more) and valueHandle
//   BLOB (30)       (a TbxHandle id)
//   date            date
//   boolean, integer shortOut
//   long integer, time longOut
//   25              the last 8 bytes of text (block offset 258)
//   other types     none: nothing moves
//
//   17  reads field subNumber of the current record of table number:
//       paramA = its type, the value into the slot; a text, picture or BLOB
//       value is the field's own handle (not a copy; 0 when it has none).
//   18  writes it: paramA = its type; an alpha value is cut to the field's
//       length; a text is copied into the engine's cache zone and the given
//       handle disposed of (the copy is left in valueHandle and pointer); a
//       picture or BLOB handle becomes the value itself.  The record owns the
//       value afterwards.  A handle that is already the field's value (17
//       then 18) is left as it is: nothing is freed.
//   36  paramA = the number of subrecords of subtable field subNumber (0 for
//       another type or no record).
//   41  the table's plug-in flag = (paramA is 1).
//   559 reads field paramA of subrecord paramB (from 1) of subtable field
//       subNumber into the slot, paramA = that field's type; 5 when the
//       subtable field or the subrecord does not exist.
//
// For 17 and 18, number 0 takes the table's field descriptors from the
// handle in pointer (4001 when there is none) and has no record (4004 for a
// field it holds).  A field outside the table answers 4003, a table without a
// current record 4004, an unknown handle in valueHandle -1; nothing changes
// then.  17 and 18 ignore quiet sections; 36, 41 and 559 do nothing while one
// is open in process 1.  May yield: no.
#pragma once
