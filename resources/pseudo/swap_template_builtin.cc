// The templates compiled into the program: those that pseudo resource files
// (1 header, 2 map entry, 4 type list) and data files (44 header, 45 segment
// record, 46 the table header block's head, 48 the whole block with its
// entries 201, 49 index descriptor, 50 record block header) cannot be read
// without.  The text is the same as these
// templates' text in resources/app/ByteSwap.txt (a test compares them), and it
// is read with the built-in keywords.
#include "resources/pseudo/swap_template_int.h"

const char kBuiltInSwapTemplates[] = R"(
PseudoHeader 1
Longs [7]
Bytes [8]
EndTemplate

MapEntry 2
Longs [3]
Bytes [2]
Shorts
Longs
EndTemplate

TypeList 4
Shorts entries
Longs
RepeatByField entries MapEntry
EndTemplate

DataFileHeader 44
Longs
Bytes [2]
Shorts
Longs [3]
Shorts [2]
Longs [2]
Bytes [32]
EndTemplate

SegmentRecord 45
Longs
Bytes [296]
Longs
Shorts
Bytes [16]
Longs
EndTemplate

TableHeaderHead 46
Shorts tables
Longs
Shorts
Longs
Shorts
Longs [2]
Bytes [20]
EndTemplate

DataTableEntry 201
Longs [5]
Shorts
Bytes [4]
Shorts
Longs
EndTemplate

TableHeaderBlock 48
Shorts tables
Longs
Shorts
Longs
Shorts
Longs [2]
Bytes [20]
RepeatByField tables DataTableEntry
EndTemplate

IndexDescriptor 49
Longs [3]
Bytes [2]
Longs [3]
Bytes [2]
Shorts [8]
EndTemplate

RecordBlockHeader 50
Shorts [3]
Longs [2]
EndTemplate
)";
