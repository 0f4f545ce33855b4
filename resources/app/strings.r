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
