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

# Notices of the check logs: the structure check's (items 1 to 44; item 10,
# the outcome of an operation stopped or failed, the repair by record tags
# shows too) and item 45, which ends a check at its error limit.  In the
# resource messages (18 to 37) the carets are the indentation, the
# resource's name, its type and its id.
resource 'STR#' 8021 "Check log notices" purgeable {
  strings {
    "Check of the structure ^"
    "Repair of the structure ^"
    ""
    "This structure has an older format: convert it before it is checked or repaired."
    "Time taken: ^ minutes ^ seconds."
    "The run ended with error "
    "Memory ran out: the run stopped."
    "A base resource of the structure (the table directory, the table names, the users or the groups) is missing: the run stopped."
    "A table's name number is out of range: the table was not checked."
    "The operation did not end: it was stopped or it failed, and the files were left as they were."
    "End of report ^."
    "The structure is sound."
    "The structure was repaired into the new file."
    "The structure is sound, but some of its resources are used by nothing."
    "The structure is damaged: repair it."
    "The new structure file ^ could not be created."
    "The resource file beside the new structure ^ could not be opened."
    "^^ (^ ^) is sound."
    "^^ (^ ^) is missing."
    "^^ (^ ^) is referred to but is not in the structure's map."
    "^^ (^ ^) is damaged."
    "^^ (^ ^) is used by nothing."
    "^^ (^ ^): the method's tokens run past its end."
    "^^ (^ ^): the method calls a command that does not exist."
    "^^ (^ ^): the method holds a token of an unknown kind."
    "^^ (^ ^): the method holds an unknown operator."
    "^^ (^ ^): the method holds a constant of an unknown type."
    "^^ (^ ^): the method refers to a table or a field that does not exist."
    "^^ (^ ^): the method holds a parameter number out of range."
    "^: the methods of its grids are not checked; they are copied as they are."
    "^^ (^ ^) was rebuilt by the repair."
    "^^ (^ ^) was replaced by its default in the new structure."
    "^^ (^ ^) was added to the project methods."
    "The fields, forms and methods of that table were copied as they are."
    "^^ (^ ^) has an id that appears twice in the map."
    "^^ (^ ^) cannot be read and was not copied."
    "^^ (^ ^) cannot be written into the new structure."
    "Empty list item"
    "Recovered method "
    "` This method was replaced by the structure repair."
    "Replaced menu"
    ""
    "Replaced picture"
    "This help message was replaced by the structure repair."
    "The error limit was reached: the check stops here."
  }
}
