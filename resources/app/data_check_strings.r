# String lists of the data file check and its log.
#
# Each list is a 'STR#' resource: its items are read by number, from 1.  Keep
# the order of the items: code asks for an item by its position.  A log line
# is put together from these pieces ("Record 12 of table 3: checksum
# mismatch"); the check adds the numbers, names and the ": " between them.

# The problems the data check finds.
resource 'STR#' 8000 "Data check problems" purgeable {
  strings {
    "the address or page table cannot be read"
    "the position lies outside the file"
    "the record header does not match"
    "bad length"
    "bad record layout"
    "blocks overlap or are not marked as used"
    "bad index page entry count"
    "checksum mismatch"
    "the deleted-record chain is broken"
    "the chain of free index pages is broken"
    "neither a stored record nor on the deleted-record chain"
  }
}

# The names of what a line is about.  Items 5 to 8 are not used yet.
resource 'STR#' 8001 "Data check item names" purgeable {
  strings {
    "Record " " of table " "Index " " page " "" "" "" ""
    "Deleted slots not on the chain: "
  }
}

# The outcome of a data check.
resource 'STR#' 8002 "Data check summaries" purgeable {
  strings {
    "No damage was found."
    "Damaged records or indexes were found."
    "The structures of the data file are damaged."
    "The allocation bitmaps of the data file cannot be read."
    "The damage was repaired."
    "There is not enough memory to check the data file."
  }
}

# The structures of the data file.
resource 'STR#' 8003 "Data file structures" purgeable {
  strings {
    "Data file header, table header block or segment table"
    "Bitmap page list of a segment"
    "Allocation bitmap page"
    "Address-table directory"
    "Address-table page"
    "Index page directory"
    "Index page table block"
  }
}

# 'STR#' 8004 (progress titles; item 3 the deleted-chain title, item 4 the
# line of a check the user stopped) is in maintenance_strings.r.

# The check log: its file name (item 1) and the start of its header line.
resource 'STR#' 8006 "Check log" purgeable {
  strings {
    "QzTools Check Log.txt"
    "Check of "
  }
}

# Notices of the check logs.  Items 1 to 44 belong to the structure check and
# are filled in with it, except item 10, the outcome of an operation stopped
# or failed (the repair by record tags shows it too); item 45 ends a check at
# its error limit.
resource 'STR#' 8021 "Check log notices" purgeable {
  strings {
    "" "" "" "" "" "" "" "" ""
    "The operation did not end: it was stopped or it failed, and the data file was left as it was."
    "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" ""
    "" "" "" ""
    "The error limit was reached: the check stops here."
  }
}
