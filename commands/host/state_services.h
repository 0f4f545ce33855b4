// The host services of the last chosen file, the framework's memory objects,
// selection fields into value arrays and the international converters.
//
//   115  the last file chosen in a file dialog: subNumber its volume, longIn
//        its folder number, paramA 0 (the platform has no working
//        directories), text its name (length-prefixed); with paramB 'PATH'
//        also its folder's path, ending with the separator, zero-terminated
//        into the host buffer paramC of paramD bytes, and paramD = the
//        path's length.  No file chosen yet: result 1 and nothing answered;
//        a buffer that is no host buffer of paramD bytes, or too small for
//        the path and its zero: -50 and nothing written there.
//   433  with flagA set: pointer = the id of the framework's pool, paramA =
//        that of its memory manager (host objects of kind kMemoryManager,
//        0 for one not made), paramB to paramD = 0.
//   504  the request at pointer (a host buffer): a 32-bit first position (1
//        for the first record; 0 reads the whole selection), a 32-bit count,
//        a 16-bit table, a 16-bit field count n, then n pairs of 16-bit table
//        (0: the request's table) and field (0: the record number).  Reads
//        those fields of the table's selection positions into arrays
//        (engine/select/selection_arrays.h), pointer = a new handle with
//        their cells (ACVCritArray::SaveToHandle), the caller's.  result
//        4001 a bad table, 4003 a bad or subtable field, -50 a request its
//        buffer does not hold, -108 memory, else the engine's error.
//   595  the description of converter paramA (0-16) into the host buffer at
//        pointer (20 bytes): byte 0 its file-tables-complete byte, then from
//        byte 4 four 32-bit ids of its tables (host buffers: Mac to Unicode,
//        Unicode to Mac, Unicode to ANSI, ANSI to Unicode; 0 for none), read-only:
//        a service that writes into a buffer refuses them.
//        result 0, 1 when there is no such converter; the converter is kept
//        until 596 gives it back.  The descriptions of a converter not yet
//        given back share the same table ids.
//   596  gives back one description of converter paramA 595 kept (the
//        table ids end with the last).
#pragma once

// Gives back every converter 595 kept (the entry's removal).
void ReleaseConverterDescriptions();
