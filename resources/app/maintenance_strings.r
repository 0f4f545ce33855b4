# String lists of the maintenance operations: the messages of opening a
# database, of the data file's segments and pairing, and the titles of the
# compaction.  Items are read by number; empty items keep the places of
# numbers no code asks for.

resource 'STR#' 91 "Error messages: the error dialog's first lines, the commands' messages" purgeable {
  strings {
    ""
    ""
    ""
    ""
    ""
    ""
    "The users and groups of the structure cannot be read: the structure cannot be checked."
    "The new data file cannot be created or written:"
    ""
    ""
    "An index page address cannot be stored."
    ""
    ""
    "An object of the form is damaged: it was left out."
    ""
    ""
    ""
    ""
    ""
    "A record's address cannot be read."
    "A record's address cannot be stored."
    "A record cannot be loaded."
    "A record cannot be saved."
    ""
    "No new record number can be given."
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    "There is not enough memory to create a variable."
    "There is not enough memory to resize a variable."
    ""
    ""
    "A segment file cannot be created or written:"
    ""
    "There is not enough memory for the database."
    ""
    ""
    ""
    "The method cannot run: the user has no access to it."
    "The user may not create records in this table."
    "The record cannot be deleted: other records refer to it."
    "The user may not read this table."
    "The user may not change records in this table."
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    "The document cannot be read into the BLOB:"
    "The BLOB cannot be written to the document:"
    ""
    "A record cannot be saved for the host."
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    "Pictures cannot be compressed here: there is no picture codec."
    "The picture document cannot be read."
    "The picture document cannot be written."
    ""
    ""
    ""
    ""
    ""
    "The BLOB cannot be changed: memory is short or the offset is negative."
    ""
    ""
    ""
    ""
    ""
    "There is not enough memory to copy the library picture."
    ""
    ""
    ""
    ""
    "The BLOB does not hold what was asked for at that offset, or is not a compressed BLOB."
  }
}

resource 'STR#' 128 "File prompts" purgeable {
  strings {
    ""
    ""
    "Name of the new data file:"
    ""
    ""
    "Print as layout"
  }
}

resource 'STR#' 169 "Pairing" purgeable {
  strings {
    "This data file does not belong to this structure."
    ""
    ""
    "This data file is not paired with a structure yet. Pair it with this structure?"
  }
}

resource 'STR#' 179 "Missing segment" purgeable {
  strings {
    "A segment of the data file cannot be found: "
  }
}

resource 'STR#' 180 "Segments" purgeable {
  strings {
    " (at most "
    " MB)"
    "The segment table of the data file has no room for another segment."
  }
}

resource 'STR#' 400 "Opening a database" purgeable {
  strings {
    "The structure file is damaged or is not a structure file:"
    ""
    ""
    ""
    ""
    ""
    "The data file has an older layout; it must be converted before it can be used."
    ""
    ""
    "The structure was made by a version of the program that this one cannot open."
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    "Some segments of the data file cannot be written."
  }
}

resource 'STR#' 1012 "Login" purgeable {
  strings {
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    "Nobody is logged in."
    "Only the Designer may do this."
    ""
    "This data file has an older layout. Convert it to the current layout now? A copy of it is kept first."
    "Settings that the older structure kept and this version does not use were removed from it."
  }
}

resource 'STR#' 8004 "Save prompts" purgeable {
  strings {
    "Looking for records"
    "Copying the records found"
    "Deleted records of table "
    "The check was stopped by the user."
    ""
    "Save the new structure as:"
  }
}

resource 'STR#' 8005 "Compaction titles" purgeable {
  strings {
    "Compacting "
    "Copying the structure"
  }
}

resource 'STR#' 8007 "Access" purgeable {
  strings {
    "Only the Designer may maintain this database."
  }
}

resource 'STR#' 8009 "Index titles" purgeable {
  strings {
    " index "
  }
}

resource 'STR#' 8011 "Older structure" purgeable {
  strings {
    "This structure has an older format: it must be converted before this version can maintain it."
  }
}

resource 'STR#' 8010 "Data file header" purgeable {
  strings {
    "The header of the data file cannot be used: its segments must be named again."
    "The data file was opened in a damaged state. Rebuild it from the records it holds?"
    "The maintenance of this database ends here: open it again to go on."
    "The data file was rebuilt from its records."
    "The old data file could not be renamed and keeps its name, under which the next opening finds it first:"
  }
}

resource 'STR#' 8026 "Engine errors: pieces of the maintenance messages" purgeable {
  strings {
    "Error "
    " on record "
    " of table "
    "."
    "Damaged record "
    " (error "
    ")"
    "The index of field "
    " cannot be used"
    ". Rebuild it?"
    "The value of field "
    " is already used by another record."
  }
}

resource 'STR#' 8025 "Table sort status" purgeable {
  strings {
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    "The records are sorted."
    ""
    ""
    ""
    "Sorting the records of the table..."
  }
}

resource 'STR#' 8020 "Renumbering a table" purgeable {
  strings {
    "A table is renumbered only in the order of a selection that holds every one of its records."
  }
}

# The utility's preferences (ToolPreferences, in host order): the word 1618,
# the opening check 1 (2 checks the structure at every opening), the error
# limit 0 (none), then 16 bytes of 0.
resource 'TOOL' 128 "Preferences" {
  hex "5206 0100 0000 0000 0000 0000 0000 0000"
  hex "0000 0000 0000 0000 0000"
}
