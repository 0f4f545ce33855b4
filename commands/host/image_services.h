// The record image services of the host entry: whole records moved in and
// out as packed images (engine/records/record_pack.h), in handles whose ids
// travel in pointer.
//
//   26  pointer = a new handle (the caller's) holding the current record of
//       table number packed, subrecords included; 0 when no record is
//       loaded, and result -108 when memory runs out.  The record itself is
//       left as it was (its modified marks and the indexes are untouched).
//   27  unpacks the image in pointer into the current record of table
//       number, a new record being made first when none is loaded; every
//       field (and subrecord) is then marked changed and the previous buffer
//       freed.  result = the engine's error.
//   128 releases the current record of the image's table, marks its number
//       as new (-3), unpacks the image into a temporary record and reads its
//       field paramB: as text in name (reals by RealToString, dates in format
//       4, booleans, integers and long integers as numbers, times in format
//       1, alpha as it stands, a BLOB empty), or for text and picture as a
//       copy (the caller's) in valueLength and valueHandle.  paramA is the id
//       of a descriptor buffer: the table at its byte 18 (16-bit), a load
//       option at 20 (32-bit).
//   151 the same without touching the table's current record; the field is
//       read by the image's own field types.
//   150 paramC = the type of field paramB in the image's own directory.
//
// An image stored in the other byte order (its first 16-bit value reads
// 256) is swapped in a copy: the caller's handle is never changed by 27,
// 128, 150 or 151.  An unknown handle or descriptor id answers -1, a damaged
// image 55034, a descriptor naming no table 4001, a field outside the image
// 4003; nothing changes then.  26 and 27 are the entry's guarded services and
// do nothing while a quiet section is open in process 1; 128, 150 and 151
// are neither.  May yield: no.
#pragma once
