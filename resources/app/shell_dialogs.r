# The texts of the shell's dialogs: size formats, the choices of the
# dialogs' three-way pop-ups and the names of the help files.

# Items 12 and 13: a size in bytes (below 10240) and in kilobytes.
resource 'STR#' 852 "Size formats" purgeable {
  strings {
    "" "" "" "" "" "" "" "" "" "" ""
    "###,###,##0 bytes"
    "###,###,##0 KB"
  }
}

# The choices of a three-way pop-up of the dialogs.
resource 'STR#' 868 "Three choices" purgeable {
  strings {
    "All"
    "Some"
    "None"
  }
}

# Items 9 and 10: the application's general help and the design help,
# looked for by name in the help folders (the extension is the format's).
resource 'STR#' 13 "Help files" purgeable {
  strings {
    "" "" "" "" "" "" "" ""
    "QzTools Help"
    "QzTools Design Help"
  }
}
