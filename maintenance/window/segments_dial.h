// The segments dialog ("selectsegs"): the data file's segments in
// "listbase", a segment added ("badd") or removed ("bdelete"), and the size
// limit of the chosen one set ("bset": none with "rb_Seg_Size1", the
// megabytes typed in "blocksize" with "rb_Seg_Size2").  It works on the
// open data file's segment table; what it added is initialised, or taken
// back when it is cancelled, by the segments' own routine that asked it.
#pragma once

// True when the dialog was accepted.  May yield: yes.
bool RunSegmentsDialog();
