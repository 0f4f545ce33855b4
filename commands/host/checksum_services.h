// The file checksum service of the host entry.
//
// 606: the MD5 digest (RFC 1321) of the file whose path paramA names: the id
// of a host buffer (kBuffer) holding the path as zero-terminated Mac Roman
// text, read within the buffer's registered size.  The file is read in
// pieces of 32768 bytes.  text = the digest as 32 lowercase hexadecimal
// characters followed by a zero byte (from offset 10, no length byte).
// result: 0; -43 when the file does not exist, and for paramB not 0 (the
// file's second stream: files here have one stream only); -38 for another
// open error; the read error; -108 when memory is short; -1 when paramA
// names no buffer holding a terminated path.  On any error text is left as
// it was.
#pragma once
