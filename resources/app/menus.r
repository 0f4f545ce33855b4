# The program's menus.  The default menu bar holds, left to right, the
# application menu 1, the file menu 8000, the edit menu 262 and the pages
# menu 8001; the other menus are put in by the windows that use them.  Item
# numbers are fixed: the program's commands are menu << 16 | item (the quit
# command is 8000 item 3, the preferences 262 item 12, the pages 8001 items
# 1 to 4; the edit items 1 and 4 to 8 are the standard editing commands).

# The application menu: its title is the application-menu symbol.
resource 'MENU' 1 "Application" {
  menu "\x14" {
    item "About QzTools…"
  }
}

# The file menu.
resource 'MENU' 8000 "File" {
  menu "File" {
    item "Open Another Database…" key "O"
    item "-" disabled
    item "Quit" key "Q"
  }
}

# The edit menu of the program's windows.  Items 11 and 12 leave it when the
# application menu holds the preferences.
resource 'MENU' 262 "Edit" {
  menu "Edit" {
    item "Undo" key "Z"
    item "Redo"
    item "-" disabled
    item "Cut" key "X"
    item "Copy" key "C"
    item "Paste" key "V"
    item "Clear"
    item "Select All" key "A"
    item "-" disabled
    item "Show Clipboard"
    item "-" disabled
    item "Preferences…"
  }
}

# The pages of the maintenance window.
resource 'MENU' 8001 "Pages" {
  menu "Pages" {
    item "Information" key "1"
    item "Check" key "2"
    item "Compact" key "3"
    item "Repair" key "4"
  }
}

# The table menu: the operations on one table.
resource 'MENU' 8002 "Table" {
  menu "Table" {
    item "Sort Table…"
  }
}

# The edit menu of the language's windows: the same editing items.
resource 'MENU' 1500 "Window edit" {
  menu "Edit" {
    item "Undo" key "Z"
    item "Redo"
    item "-" disabled
    item "Cut" key "X"
    item "Copy" key "C"
    item "Paste" key "V"
    item "Clear"
    item "Select All" key "A"
  }
}

# The help menu.
resource 'MENU' 151 "Help" {
  menu "Help" {
    item "QzTools Help"
  }
}
