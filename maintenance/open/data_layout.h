// Whether the open data file's records are laid out as the structure's
// tables say: a data file of another database (one with no pairing text on
// either side, say) would otherwise be opened, get this structure's missing
// tables added to it, and be compacted into a file its structure cannot read.
//
// A table of the data file that the structure lacks must hold no records.
// For every other table holding records, the first few readable records
// (blocks whose tag, number and checksum match) are looked at: a record fits
// when its packed image has at most the table's field count and each of its
// fields the type of the structure's field.  A table none of whose sampled
// records fits belongs to another layout.  Damaged blocks are no evidence
// either way; the data file is only read.
#pragma once

#include <string>

// Empty when the records fit the structure; otherwise what does not fit
// ("table 3 holds records the structure has no table for", ...).
std::string DataFileLayoutMismatch();
