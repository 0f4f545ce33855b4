# The file types the program knows, and the open-dialog filters it shows.
#
# Numbers are written big-endian, the byte order of this file format; the
# resource layer hands them to the readers in the order they expect.

# 'FMAP': the map from four-character file types to file extensions.  A
# 16-bit entry count, then 14 bytes per entry: the type, the filter code (the
# type under which the file dialogs offer such files), the extension (up to
# four characters, padded with blanks; the reader upper-cases it), a flag
# byte (bit 7 set marks the preferred row among rows of one filter code) and
# one unused byte.
resource 'FMAP' 128 "File types" purgeable {
  int16 6
  # A structure file: the tables, fields and forms of a database.
  int32 'BAS5'  int32 'BAS5'  int32 'QzB '  int8 0  int8 0
  # A compiled structure file.
  int32 'BASY'  int32 'BASY'  int32 'QzC '  int8 0  int8 0
  # The companion file that holds a structure's own resources.
  int32 'BASA'  int32 'BASA'  int32 'QzA '  int8 0  int8 0
  # A data file: the records, indexes and address tables, and its first
  # segment.
  int32 'dat5'  int32 'dat5'  int32 'QzD '  int8 0  int8 0
  # A further segment of a data file.
  int32 'dax5'  int32 'dax5'  int32 'QzS '  int8 0  int8 0
  # Plain text: logs and reports.
  int32 'TEXT'  int32 'TEXT'  int32 'txt '  int8 0  int8 0
}

# 'FGET': the filter of an open dialog.  Option flags (1 byte), an unused
# byte, two 16-bit values (-1: none), the title (a 32-byte length-prefixed
# field), the default entry and the entry count (16 bits each), then the
# entries: a 32-byte length-prefixed label, the main type, a 16-bit count of
# further filter codes and those codes.

# The dialog that asks for a missing segment of a data file.
resource 'FGET' 135 "Segment files" purgeable {
  int8 0  int8 0
  int16 -1  int16 -1
  pstring "Where is this segment?"
  hex "00 00 00 00 00 00 00 00 00"   # pads the title to its 32 bytes
  int16 1
  int16 1
  pstring "Data segments (.QzS)"
  hex "00 00 00 00 00 00 00 00 00 00 00"  # pads the label to its 32 bytes
  int32 'dax5'
  int16 0
}

# 'ExtW': the extension and the description of each file type, as the
# file-type table of the language and the platform layer's file dialogs know
# them.  40-byte records back to back: the type, the extension's three
# characters, the description ended by a zero byte and padded with zeros.
resource 'ExtW' 128 "File extensions" purgeable {
  int32 'BAS5'  cstring "QzBDatabase v5"  hex "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
  int32 'dat5'  cstring "QzDData file"  hex "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
  int32 'BASY'  cstring "QzCCompiled databases"  hex "00 00 00 00 00 00 00 00 00 00 00 00 00 00"
  int32 'paTH'  cstring "PTHPath file"  hex "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
  int32 'REPT'  cstring "RPTReport file"  hex "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
  int32 'VAR1'  cstring "VARVariables file"  hex "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
  int32 'SETT'  cstring "SETSet file"  hex "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
  int32 'RECH'  cstring "FNDSearch file"  hex "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
  int32 'QzET'  cstring "LBLLabel file"  hex "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
  int32 'QzUG'  cstring "PWDPassword file"  hex "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
  int32 'KLOG'  cstring "LOGLog file"  hex "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
  int32 'paTH'  cstring "PATConnection path file"  hex "00 00 00 00 00 00 00 00 00 00 00 00"
  int32 'dax5'  cstring "DAXSecondary segment file"  hex "00 00 00 00 00 00 00 00 00 00"
  int32 'Qzpx'  cstring "QzXExternal Packages"  hex "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
  int32 'QzCB'  cstring "KCXCarbon External Packages"  hex "00 00 00 00 00 00 00 00"
}
