# String lists of the program's own resource file.
#
# Each list is a 'STR#' resource: its items are read by number, from 1.  Keep
# the order of the items: code asks for an item by its position.

# The words for false (item 1) and true (item 2).  The system object shows
# booleans with them, and the strings read "True"/"False" typed by the user
# back as booleans.
resource 'STR#' 9003 "Boolean words" purgeable {
  strings {
    "False"
    "True"
  }
}

# The spelling check: the spelling folder's name (in the extensions
# folder), the library's base name (none: this program loads no spelling
# library) and the default language code (English).
resource 'STR#' 9004 "Spelling" purgeable {
  strings {
    "Spelling"
    ""
    "65536"
  }
}

# The keywords of the byte-swap template file "ByteSwap.txt", by their place in
# the reader's keyword table.  Items 10 and 11 are empty: a template's number
# line and the end of the text have no keyword.
resource 'STR#' 10132 "Byte-swap template keywords" purgeable {
  strings {
    "ByteSwap" "Bytes" "Shorts" "Longs" "PString" "Skip" "RepeatByField"
    "RepeatCount" "EndTemplate" "" "" "Reals" "Choice" "Group" "EndChoice"
    "EndGroup" "Align2" "Align4"
  }
}

# The program's own names.  Item 5 is the event source under which the
# program posts to the system log.
resource 'STR#' 33 "Program names" purgeable {
  strings {
    "" "" "" "" "QzTools"
  }
}

# Text comparison.  Item 3 begins with the wildcard of the script comparison
# (searches under the platform's script rules).
resource 'STR#' 106 "Text comparison" purgeable {
  strings {
    "" "" "@"
  }
}

# Questions of the resource files.  Item 39: a structure whose open mark could
# not be written (it is on a disk that cannot be written, or opened elsewhere)
# and that asks for it.
resource 'STR#' 1017 "Resource file questions" purgeable {
  strings {
    "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "The structure file could not be marked as open, so another user could open it at the same time. Open it anyway?"
  }
}

# The names of the program's processes: the cache flush (item 1), the
# application (item 2), a process of the language (item 3), the event-call
# process (item 4) and the channel process (item 5).
resource 'STR#' 170 "Process names" purgeable {
  strings {
    "Cache flush"
    "Application"
    "Method"
    "Event calls"
    "Channel calls"
  }
}

# Item 1 names the preferences file the language's runtime makes in the
# preferences folder when it is missing (its extension becomes ".RSR").
resource 'STR#' 2 "Preferences file" purgeable {
  strings {
    "QzTools Preferences"
  }
}
