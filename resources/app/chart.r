# The chart module's resources: its preferences and settings, its strings,
# error texts, menus, the placeholder icon of chart areas and the palette of
# the chart window.  The module asks for them by these numbers.

# The module's preferences (20 bytes): option bits in byte 0 (bit 4: small
# areas of forms show a compact placeholder; off here), then its mark.
resource 'DPRF' 14500 "Chart preferences" {
  int8 0 int8 0 pstring "(CT)" hex "00000000000000000000000000"
}

# The menu strip metrics: height, font, size, item spacing, descent offset
# (-1: measured from the menu font), a spare word and the style byte.
resource 'MSTL' 14500 "Chart menu strip" {
  int16 -1 int16 0 int16 12 int16 -1 int16 -1 int16 0 int8 0 int8 0
}

# The two area flags every new area starts with, one byte each.
resource 'Tmpl' 14500 "Chart area template" {
  int8 1 int8 1
}

# The module's characters: a count, then the characters.  1 marks the
# attribute menus' items that new objects take (a bullet), 3 quotes a
# document's name in the save question, 4 and 5 enclose a table name in a
# field reference, 6 and 7 (guillemets) the reference an attachment of a
# text shows in place of its value.
resource 'CHR#' 14510 "Chart characters" {
  int16 7 hex "A53B22" hex "5B5D" hex "C7C8"
}

# The module's texts.  Item 3 asks before a document next to the database
# replaces the file there; 4 is the warning shown when the module shuts
# down with chart areas that routines opened and never closed; 5 the
# report of a damaged document; 7 and 8 the questions before a chart's
# data is reloaded and before its type changes.
resource 'STR#' 14510 "Chart texts" purgeable {
  strings {
    "Chart"
    "Untitled chart"
    "A chart document of this name is already next to the database. Replace it?"
    "Some chart areas made by methods were still open and have been closed."
    "The chart document could not be read completely (error ^0)."
    "Chart"
    "Update the chart with the current data of its table?"
    "Change the chart type?"
  }
}

# The texts of the chart routines' error codes 1 to 66, by code.
resource 'STR#' 14521 "Chart errors" purgeable {
  strings {
    "The chart area is not open."
    "The chart routine failed."
    "This is not a chart command."
    "This chart command is disabled."
    "The chart routine failed (error 5)."
    "The table number is not valid."
    "The field number is not valid."
    "No picture or handle was given."
    "The chart routine failed (error 9)."
    "The chart routine failed (error 10)."
    "The object reference is not valid."
    "There is no object with this number."
    "The object is not of the kind this routine needs."
    "The index is out of range."
    "Nothing is selected."
    "The chart document holds no objects."
    "The chart document is damaged or of an unknown type."
    "The chart document is too old to be read."
    "The chart document was made by a newer version."
    "The dialog was cancelled."
    "The chart routine failed (error 21)."
    "The chart routine failed (error 22)."
    "The value is out of range."
    "The chart routine failed (error 24)."
    "The image is too wide."
    "The chart could not be made."
    "There are too many series or too few categories for this chart."
    "The chart routine failed (error 28)."
    "The chart data could not be read."
    "The chart routine failed (error 30)."
    "The axis is not valid for this chart."
    "The scale is not valid."
    "The value is not valid."
    "The unit is not valid."
    "The array is not of the kind this routine needs."
    "The arrays do not hold the same number of elements."
    "The chart routine failed (error 37)."
    "The chart routine failed (error 38)."
    "The date is not valid."
    "The chart routine failed (error 40)."
    "The chart routine failed (error 41)."
    "The chart routine failed (error 42)."
    "The text is too long."
    "The chart routine failed (error 44)."
    "The attribute is not valid."
    "The pattern is not valid."
    "The axis code is not valid."
    "The line width is not valid."
    "The chart routine failed (error 49)."
    "The chart routine failed (error 50)."
    "The chart routine failed (error 51)."
    "The chart routine failed (error 52)."
    "The file path is too long."
    "The field is not a picture or BLOB field."
    "This chart type does not support the request."
    "The chart routine failed (error 56)."
    "The chart routine failed (error 57)."
    "The link is not valid."
    "The area has no page set-up."
    "The offscreen window could not be made."
    "The font is not available."
    "The display option number is not valid."
    "The colour is not valid."
    "The object cannot be grouped."
    "The chart routine failed (error 65)."
    "The clipboard holds no chart."
    "The chart window is waiting for its next event: the chart cannot be changed from another process now."
  }
}

# The system's error codes, as the chart shows them (item 1 is followed by
# the code of an error not listed).
resource 'STR#' 14520 "Chart system errors" purgeable {
  strings {
    "A system error occurred: "
    "The file name is not valid."
    "The folder is full."
    "The disk is full."
    "A file of that name already exists."
    "The end of the file was reached."
    "The file is locked."
    "The file was not found."
    "The file is not open."
    "The file could not be renamed."
    "The disk could not be read or written."
    "The disk is not known."
    "The file cannot be opened with that access."
    "There are too many files open."
    "The disk is locked."
    "The file is busy."
    "Writing to the file is not allowed."
    "The disk is write-protected."
    "The file is already open for writing."
    "There is not enough memory for this operation."
    "The clipboard holds nothing of that kind."
  }
}

# The placeholder of a chart area in a form: the status line of the record
# field it keeps its document in ($ stands for the field), and the texts of
# areas that cannot keep one.
resource 'STR#' 14522 "Chart area placeholder" purgeable {
  strings {
    "Kept in $."
    "$ is not a picture or BLOB field."
    "Needs a picture field named $."
    "A chart area on a form without a table."
    "A chart area without a name."
  }
}

# The shutdown warning: a note with the text of ^0.
resource 'ALRT' 14536 "Chart areas left open" { alert { bounds 80 80 190 440 items 14536 } }
resource 'DITL' 14536 {
  items {
    button 78 270 98 340 "OK"
    text 10 60 70 350 "^0"
  }
}

# The dialog printing shows while it runs: its text is item 8 (the
# document) or 9 (a record of a merge) of 'STR#' 14512.
resource 'DLOG' 14514 "Printing" {
  dialog { bounds 120 140 190 460 proc 1 items 14514 title "Printing" }
}
resource 'DITL' 14514 {
  items {
    text 20 20 50 300 "" disabled
  }
}

# The icon of a chart area's placeholder (art/chart_area.png: three bars on
# axes, drawn for the project).
resource 'cicn' 14540 "Chart area" {
  png "art/chart_area.png"
}

# The size box of the chart window's scroll bars (art/chart_size_box.png:
# two overlapping frames, drawn for the project).
resource 'SICN' 14541 "Chart size box" {
  png "art/chart_size_box.png"
}

# The tool strip's buttons, one a tool (0 arrow, 1 text, 2 line, 3
# rectangle, 4 rounded rectangle, 5 oval, 6 polygon): 14500 on up, 14600 on
# pressed, 14700 on under the mouse; the chart button 14510, 14710 under the
# mouse; the editing-window button 9054 pushed in, 9055 out (art/chart_tool_*,
# art/chart_button_*, art/chart_window_button_*: drawn for the project by
# a small script of plain pixels).
resource 'cicn' 14500 "Chart tool arrow, normal" {
  png "art/chart_tool_0_normal.png"
}
resource 'cicn' 14501 "Chart tool text, normal" {
  png "art/chart_tool_1_normal.png"
}
resource 'cicn' 14502 "Chart tool line, normal" {
  png "art/chart_tool_2_normal.png"
}
resource 'cicn' 14503 "Chart tool rectangle, normal" {
  png "art/chart_tool_3_normal.png"
}
resource 'cicn' 14504 "Chart tool rounded rectangle, normal" {
  png "art/chart_tool_4_normal.png"
}
resource 'cicn' 14505 "Chart tool oval, normal" {
  png "art/chart_tool_5_normal.png"
}
resource 'cicn' 14506 "Chart tool polygon, normal" {
  png "art/chart_tool_6_normal.png"
}
resource 'cicn' 14600 "Chart tool arrow, pressed" {
  png "art/chart_tool_0_pressed.png"
}
resource 'cicn' 14601 "Chart tool text, pressed" {
  png "art/chart_tool_1_pressed.png"
}
resource 'cicn' 14602 "Chart tool line, pressed" {
  png "art/chart_tool_2_pressed.png"
}
resource 'cicn' 14603 "Chart tool rectangle, pressed" {
  png "art/chart_tool_3_pressed.png"
}
resource 'cicn' 14604 "Chart tool rounded rectangle, pressed" {
  png "art/chart_tool_4_pressed.png"
}
resource 'cicn' 14605 "Chart tool oval, pressed" {
  png "art/chart_tool_5_pressed.png"
}
resource 'cicn' 14606 "Chart tool polygon, pressed" {
  png "art/chart_tool_6_pressed.png"
}
resource 'cicn' 14700 "Chart tool arrow, hover" {
  png "art/chart_tool_0_hover.png"
}
resource 'cicn' 14701 "Chart tool text, hover" {
  png "art/chart_tool_1_hover.png"
}
resource 'cicn' 14702 "Chart tool line, hover" {
  png "art/chart_tool_2_hover.png"
}
resource 'cicn' 14703 "Chart tool rectangle, hover" {
  png "art/chart_tool_3_hover.png"
}
resource 'cicn' 14704 "Chart tool rounded rectangle, hover" {
  png "art/chart_tool_4_hover.png"
}
resource 'cicn' 14705 "Chart tool oval, hover" {
  png "art/chart_tool_5_hover.png"
}
resource 'cicn' 14706 "Chart tool polygon, hover" {
  png "art/chart_tool_6_hover.png"
}
resource 'cicn' 14510 "Chart button" {
  png "art/chart_button_normal.png"
}
resource 'cicn' 14710 "Chart button, hover" {
  png "art/chart_button_hover.png"
}
resource 'cicn' 9054 "Chart window button, in" {
  png "art/chart_window_button_in.png"
}
resource 'cicn' 9055 "Chart window button, out" {
  png "art/chart_window_button_out.png"
}

# The chart window's palette: a count, seven reserved words, then each
# colour (red, green, blue), its usage (2: tolerant), its tolerance and
# three reserved words.
resource 'pltt' 2000 "Chart colours" {
    hex "00100000000000000000000000000000"
    hex "FFFFFFFFFFFF00020000000000000000"
    hex "00000000000000020000000000000000"
    hex "DD6B08C206A200020000000000000000"
    hex "0000800011B000020000000000000000"
    hex "00000000D40000020000000000000000"
    hex "0241AB54EAFF00020000000000000000"
    hex "F2D7085684EC00020000000000000000"
    hex "FC00F37D052F00020000000000000000"
    hex "80808080808000020000000000000000"
    hex "C0C0C0C0C0C000020000000000000000"
    hex "FF008000000000020000000000000000"
    hex "80000000800000020000000000000000"
    hex "00008000800000020000000000000000"
    hex "80004000000000020000000000000000"
    hex "FFFFC0C0CBCB00020000000000000000"
    hex "40004000400000020000000000000000"
}

# The module's menus, by menu index 1 to 25 (ids 14501 to 14525).  The desk
# accessories are appended to the first, the fonts to the eighth.  Menus 1
# to 7 are the titles (2 to 7 on an area's menu strip); the others are their
# submenus, named by menu index in the hierarchical items.  Item numbers are
# fixed: the menu state and the command numbers sent to a command method
# name items by number.
resource 'MENU' 14501 "Chart module" {
  menu "\x14" {
    item "About Charts…"
  }
}
resource 'MENU' 14502 "File" {
  menu "File" {
    item "New"
    item "Open…"
    item "Import Picture…"
    item "Save"
    item "Save As…"
    item "Export All…"
    item "Export Selection…"
    item "Save Next to Database"
    item "-" disabled
    item "Page Setup…"
    item "Print…"
    item "Print Merge…"
    item "-" disabled
    item "Close"
    item "-" disabled
    item "Refresh Linked Data"
    item "-" disabled
    item "Layout" submenu 18
  }
}
resource 'MENU' 14503 "Edit" {
  menu "Edit" {
    item "Undo"
    item "-" disabled
    item "Cut"
    item "Copy"
    item "Paste"
    item "Clear"
    item "Duplicate"
    item "-" disabled
    item "Select All"
    item "-" disabled
    item "Preferences…"
  }
}
resource 'MENU' 14504 "Text" {
  menu "Text" {
    item "Font" submenu 8
    item "Size" submenu 9
    item "Style" submenu 10
    item "Colour" submenu 11
    item "Justification" submenu 12
  }
}
resource 'MENU' 14505 "Chart" {
  menu "Chart" {
    item "New Chart…"
    item "Axes" submenu 15
    item "Grid Lines" submenu 16
    item "Titles" submenu 17
    item "Legend…"
    item "Depth…"
    item "Value Labels…"
    item "Data Tips…"
    item "Chart Options…"
    item "-" disabled
    item "Update Data"
    item "-" disabled
    item "Flat Types" submenu 13
    item "3-D Types" submenu 14
  }
}
resource 'MENU' 14506 "Style" {
  menu "Style" {
    item "Fill Pattern" submenu 19
    item "Fill Colour" submenu 20
    item "-" disabled
    item "Line Pattern" submenu 21
    item "Line Colour" submenu 22
    item "-" disabled
    item "Line Width" submenu 23
    item "Arrows" submenu 24
    item "-" disabled
    item "Corner Radius…"
    item "-" disabled
    item "Arrange" submenu 25
  }
}
resource 'MENU' 14507 "Object" {
  menu "Object" {
    item "Insert Field…"
    item "Field Format…"
    item "Make Reference"
    item "Detach"
    item "-" disabled
    item "Show Values"
    item "-" disabled
    item "Subscribe To…"
    item "Publish…"
    item "Cancel Subscription"
    item "Cancel Publication"
    item "Add to Publication"
    item "-" disabled
    item "Link…"
  }
}
resource 'MENU' 14508 "Font" {
  menu "Font" {
  }
}
resource 'MENU' 14509 "Size" {
  menu "Size" {
    item "9"
    item "10"
    item "12"
    item "14"
    item "18"
    item "24"
    item "36"
    item "Other…"
  }
}
resource 'MENU' 14510 "Text style" {
  menu "Style" {
    item "Plain"
    item "Bold"
    item "Italic"
    item "Underline"
    item "Outline"
    item "Shadow"
  }
}
resource 'MENU' 14511 "Text colour" {
  menu "Text Colour" {
    item "Black"
    item "Red"
    item "Green"
    item "Blue"
    item "Cyan"
    item "Magenta"
    item "Yellow"
    item "Other…"
  }
}
resource 'MENU' 14512 "Justification" {
  menu "Justification" {
    item "Left"
    item "Centre"
    item "Right"
  }
}
resource 'MENU' 14513 "Flat chart types" {
  menu "Flat Types" {
    item "Area"
    item "Column"
    item "Line"
    item "Pie"
    item "Picture"
    item "Polar"
    item "Scatter"
  }
}
resource 'MENU' 14514 "3-D chart types" {
  menu "3-D Types" {
    item "3-D Column"
    item "3-D Line"
    item "3-D Area"
    item "3-D Surface"
    item "3-D Triangle"
    item "3-D Spike"
  }
}
resource 'MENU' 14515 "Axes" {
  menu "Axes" {
    item "Category Axis…"
    item "Value Axis…"
  }
}
resource 'MENU' 14516 "Grid lines" {
  menu "Grid Lines" {
    item "Category Axis…"
    item "Value Axis…"
  }
}
resource 'MENU' 14517 "Titles" {
  menu "Titles" {
    item "Category Axis…"
    item "Value Axis…"
  }
}
resource 'MENU' 14518 "Layout" {
  menu "Layout" {
    item "Menu Strip"
    item "Tool Strip"
    item "Chart Button"
    item "Scroll Bars"
    item "Rulers"
  }
}
resource 'MENU' 14519 "Fill pattern" {
  menu "Fill Pattern" {
    item "None"
    item "White"
    item "Black"
  }
}
resource 'MENU' 14520 "Fill colour" {
  menu "Fill Colour" {
    item "Black"
    item "Red"
    item "Green"
    item "Blue"
    item "Cyan"
    item "Magenta"
    item "Yellow"
    item "Other…"
  }
}
resource 'MENU' 14521 "Line pattern" {
  menu "Line Pattern" {
    item "None"
    item "White"
    item "Black"
  }
}
resource 'MENU' 14522 "Line colour" {
  menu "Line Colour" {
    item "Black"
    item "Red"
    item "Green"
    item "Blue"
    item "Cyan"
    item "Magenta"
    item "Yellow"
    item "Other…"
  }
}
resource 'MENU' 14523 "Line width" {
  menu "Line Width" {
    item "Hairline"
    item "1 Pixel"
    item "2 Pixels"
    item "4 Pixels"
    item "6 Pixels"
    item "Other…"
  }
}
resource 'MENU' 14524 "Line ends" {
  menu "Arrows" {
    item "None"
    item "At the End"
    item "At the Start"
    item "At Both Ends"
  }
}
resource 'MENU' 14525 "Arrange" {
  menu "Arrange" {
    item "Bring to Front"
    item "Send to Back"
    item "Bring Forward"
    item "Send Backward"
    item "-" disabled
    item "Align…"
    item "-" disabled
    item "Group"
    item "Ungroup"
  }
}

# Item texts that change with the menus' state (menu 5 item 1, menu 7 item
# 6, the axis items of menus 15 to 17).
resource 'STR#' 14506 "Chart menu texts" purgeable {
  strings {
    "Chart"
    "Axes"
    "Show References"
    "Show Values"
    "Value Axis…"
    "Series Axis…"
    "Value Axis…"
    "Grid Lines"
    "Titles"
    "Legend"
    "Layout"
    "New Chart…"
    "Chart Type…"
    "X Axis…"
    "Category Axis…"
  }
}

# The Undo item by the kind of change pending (clear, move, turn, resize,
# reshape; 1 any other), and the same once it was undone.
resource 'STR#' 14508 "Chart redo texts" purgeable {
  strings {
    "Redo"
    "Redo Clear"
    "Redo Move"
    "Redo Turn"
    "Redo Resize"
    "Redo Reshape"
  }
}
resource 'STR#' 14509 "Chart undo texts" purgeable {
  strings {
    "Undo"
    "Undo Clear"
    "Undo Move"
    "Undo Turn"
    "Undo Resize"
    "Undo Reshape"
  }
}

# The display formats of values, dates and times, by number: 1 to 18
# number formats, 19 to 24 the date formats 1 to 6, 25 to 29 the time
# formats 1 to 5.  A format text equal to one of them selects it.
resource 'STR#' 14511 "Chart display formats" purgeable {
  strings {
    "###,##0"
    "###,##0.00"
    "#,##0.00;(#,##0.00)"
    "0"
    "0.0"
    "0.00"
    "0.000"
    "0%"
    "0.0%"
    "0.00%"
    "0.00E+00"
    "#,##0 $"
    "#,##0.00 $"
    "$ #,##0"
    "$ #,##0.00"
    "+0;-0;0"
    "(#,##0)"
    "##0.0#"
    "Short date"
    "Abbreviated date"
    "Long date"
    "Month day year"
    "Abbreviated month day year"
    "Internal date"
    "Hours minutes seconds"
    "Hours minutes"
    "Hours minutes seconds, 12 hours"
    "Hours minutes, 12 hours"
    "Elapsed hours"
  }
}

# The format a boolean field's reference takes when it is inserted into a
# text: true, then false (the positive and zero parts of a number format).
resource 'STR ' 14500 "Chart yes/no format" {
  pstring "True;;False"
}

# The text shown for a value that cannot be formatted.
resource 'STR ' 14501 "Chart default format text" {
  pstring "*****"
}

# The fill patterns of the routines' pattern indexes (4 on) and of the
# default series fills: greys from empty to solid, stripes, checks, dots
# and weaves.  The second table holds the same patterns turned a quarter.
resource 'PAT#' 14500 "Chart patterns" {
  int16 33
  hex "0000000000000000"
  hex "8000000008000000"
  hex "8800220088002200"
  hex "8822882288228822"
  hex "AA55AA55AA55AA55"
  hex "77DD77DD77DD77DD"
  hex "EEFFBBFFEEFFBBFF"
  hex "FFFFFFFFFFFFFFFF"
  hex "FF000000FF000000"
  hex "8888888888888888"
  hex "0102040810204080"
  hex "8040201008040201"
  hex "FF888888FF888888"
  hex "8142241818244281"
  hex "F0F0F0F00F0F0F0F"
  hex "CCCC3333CCCC3333"
  hex "FFFF0000FFFF0000"
  hex "CCCCCCCCCCCCCCCC"
  hex "03060C183060C081"
  hex "C06030180C060381"
  hex "10387CFE7C381000"
  hex "0066660000666600"
  hex "FF80808080808080"
  hex "081C22C180010204"
  hex "881422418800AA00"
  hex "40A00000040A0000"
  hex "8244394482010101"
  hex "F87422478F172271"
  hex "55A04040550A0404"
  hex "2050888888880502"
  hex "BF00BFBFB0B0B0B0"
  hex "00FF000000FF0000"
  hex "7777007777007777"
}

resource 'PAT#' 14501 "Chart patterns turned" {
  int16 33
  hex "0000000000000000"
  hex "0100000010000000"
  hex "1100440011004400"
  hex "5500AA005500AA00"
  hex "55AA55AA55AA55AA"
  hex "AAFF55FFAAFF55FF"
  hex "FFBBFFEEFFBBFFEE"
  hex "FFFFFFFFFFFFFFFF"
  hex "1111111111111111"
  hex "FF000000FF000000"
  hex "8040201008040201"
  hex "0102040810204080"
  hex "FF111111FF111111"
  hex "8142241818244281"
  hex "0F0F0F0FF0F0F0F0"
  hex "3333CCCC3333CCCC"
  hex "3333333333333333"
  hex "FFFF0000FFFF0000"
  hex "C06030180C060381"
  hex "8103060C183060C0"
  hex "081C3E7F3E1C0800"
  hex "0066660000666600"
  hex "FF01010101010101"
  hex "1808040203824428"
  hex "5108440251024408"
  hex "0201020020102000"
  hex "110A0404040A11E4"
  hex "118BC7A3113A7CB8"
  hex "021D021120D12011"
  hex "3C0201023C408040"
  hex "FD00FDFD0D0D0D0D"
  hex "2222222222222222"
  hex "00DBDBDB00DBDBDB"
}

# The picture chart's default pictures, one per series from 14700 upward
# (drawn for the project): a coin, a block, a figure and a tree.
resource 'PICT' 14700 "Coin" {
  png "art/chart_picture_coin.png"
}
resource 'PICT' 14701 "Block" {
  png "art/chart_picture_block.png"
}
resource 'PICT' 14702 "Figure" {
  png "art/chart_picture_figure.png"
}
resource 'PICT' 14703 "Tree" {
  png "art/chart_picture_tree.png"
}

# The pop-up menus of the picture chart's options: how a picture fits a
# bar (14550) and where it lies across it (14554).
resource 'MENU' 14550 "Picture fit" {
  menu "Fit" {
    item "Own size"
    item "Stretched"
    item "Repeated"
  }
}
resource 'MENU' 14554 "Picture alignment" {
  menu "Alignment" {
    item "Left"
    item "Centred"
    item "Right"
  }
}

# The pictures of the chart types in the chart type and graph creation
# dialogs (drawn for the project).
resource 'PICT' 14550 "Area chart" {
  png "art/chart_type_area.png"
}
resource 'PICT' 14556 "Column chart" {
  png "art/chart_type_column.png"
}
resource 'PICT' 14564 "Picture chart" {
  png "art/chart_type_picture.png"
}
resource 'PICT' 14565 "Line chart" {
  png "art/chart_type_line.png"
}
resource 'PICT' 14568 "Pie chart" {
  png "art/chart_type_pie.png"
}
resource 'PICT' 14569 "Polar chart" {
  png "art/chart_type_polar.png"
}
resource 'PICT' 14570 "3-D column chart" {
  png "art/chart_type_3d_column.png"
}
resource 'PICT' 14572 "3-D line chart" {
  png "art/chart_type_3d_line.png"
}
resource 'PICT' 14573 "3-D area chart" {
  png "art/chart_type_3d_area.png"
}
resource 'PICT' 14574 "3-D surface chart" {
  png "art/chart_type_3d_surface.png"
}
resource 'PICT' 14576 "3-D triangle chart" {
  png "art/chart_type_3d_triangle.png"
}
resource 'PICT' 14578 "3-D spike chart" {
  png "art/chart_type_3d_spike.png"
}
resource 'PICT' 14580 "XY chart" {
  png "art/chart_type_xy.png"
}

# The titles of the chart's dialogs, by item: 1 to 3 the link dialog's modes,
# 5 to 8 and 40 the axes, then one per dialog.
resource 'STR#' 14507 "Chart dialog titles" purgeable {
  strings {
    "Links of the selection"
    "Links of the document"
    "Choose a link"
    "Choose a colour:"
    "Category axis"
    "Value axis"
    "Height axis"
    "Series axis"
    "3-D area chart options"
    "3-D column chart options"
    "3-D line chart options"
    "3-D spike chart options"
    "3-D surface chart options"
    "3-D triangle chart options"
    "3-D view"
    "Align objects"
    "Area chart options"
    "Chart type"
    "Column chart options"
    "Depth"
    "Field format"
    "Font size"
    "Chart options"
    "New chart"
    "Publish a link"
    "Legend"
    "Line chart options"
    "Line width"
    "Print merge"
    "Chart"
    "Picture chart options"
    "Pie chart options"
    "Chart preferences"
    "Round corners"
    "Data values"
    "Choose a field"
    "Chart"
    "Chart"
    "Chart"
    "X axis"
    "XY chart options"
    "Data tips"
  }
}

# The texts of the chart's documents and dialogs: 1 the untitled name (the
# counter follows), 5 to 7 the save and export prompts, 8 and 9 the
# printing progress (^0 the document, or ^0 the record of ^1), 12 the save
# question (the quoted name follows), 13 the print merge's count; 16 the
# format pop-ups' first element, 17 the field list's title, 19 and 21 the
# graph creation dialog's messages; then the tooltips: 22 to 25 the
# chart-type box (no chart selected, a chart), from 26 two a tool button
# (its tip and a longer text).
resource 'STR#' 14512 "Chart dialog texts" purgeable {
  strings {
    "Untitled chart "
    ""
    ""
    ""
    "Save the chart document as:"
    "Export the chart as a picture:"
    "Export the selected objects as a picture:"
    "Printing ^0"
    "Printing record ^0 of ^1"
    ""
    ""
    "Save the changes to the chart"
    "^0 records are selected."
    ""
    ""
    "No format"
    "Fields"
    "Clipboard columns"
    "Put a field into each axis of the chart."
    "This field cannot go there."
    "An XY chart needs at least two value fields."
    "New chart"
    "Chooses the type of a new chart"
    "Chart type"
    "Changes the type of the selected chart"
    "Arrow"
    "Selects, moves and resizes objects"
    "Text"
    "Types a new text or edits a text"
    "Line"
    "Draws a line"
    "Rectangle"
    "Draws a rectangle"
    "Rounded rectangle"
    "Draws a rectangle with rounded corners"
    "Oval"
    "Draws an oval"
    "Polygon"
    "Draws a polygon, a click for each corner"
  }
}

# Tick marks of an axis (items 1 to 4 are kinds 0 to 3).
resource 'MENU' 14543 "Tick marks" {
  menu "Tick marks" {
    item "None"
    item "Inside"
    item "Outside"
    item "Across"
  }
}

# Date units of a date scale (items 1 to 4 are units 2 to 5).
resource 'MENU' 14545 "Date units" {
  menu "Unit" {
    item "Days"
    item "Weeks"
    item "Months"
    item "Years"
  }
}

# Orientations of axis labels.
resource 'MENU' 14546 "Label orientations" {
  menu "Orientation" {
    item "Horizontal"
    item "Vertical"
    item "Turned up"
    item "Turned down"
    item "Turned up 45"
    item "Turned down 45"
  }
}

# Orientations of titles and data value labels.
resource 'MENU' 14549 "Text orientations" {
  menu "Orientation" {
    item "Horizontal"
    item "Vertical"
    item "Turned down"
    item "Turned up"
  }
}

# What the data value labels of a chart show.
resource 'MENU' 14551 "Value label contents" {
  menu "Show" {
    item "Value"
    item "Percentage"
    item "Category"
    item "Value and percentage"
    item "Category and percentage"
  }
}

# Where the data value labels stand.
resource 'MENU' 14552 "Value label positions" {
  menu "Position" {
    item "None"
    item "Above"
    item "Below"
    item "Inside at the top"
    item "Centred"
    item "Inside at the bottom"
    item "On the axis"
  }
}

# Where the labels of a pie chart stand.
resource 'MENU' 14553 "Pie label positions" {
  menu "Position" {
    item "None"
    item "Inside"
    item "On the edge"
    item "Outside"
  }
}

# The chart types of the preferences (items 1 to 8 are types 1 to 8, 9 to 14 types 100 to 105).
resource 'MENU' 14555 "Chart types" {
  menu "Type" {
    item "Area"
    item "Column"
    item "Picture"
    item "Line"
    item "Line markers"
    item "Pie"
    item "Polar"
    item "XY"
    item "3-D column"
    item "3-D line"
    item "3-D area"
    item "3-D surface"
    item "3-D triangle"
    item "3-D spike"
  }
}

# Label and title positions of a flat chart's axis.
resource 'MENU' 14556 "Label positions" {
  menu "Labels" {
    item "None"
    item "Below or left"
    item "Above or right"
  }
}

# The same for an axis that runs the other way.
resource 'MENU' 14557 "Label positions turned" {
  menu "Labels" {
    item "None"
    item "Left or below"
    item "Right or above"
  }
}

# Label positions of a 3-D chart's category axis.
resource 'MENU' 14558 "3-D category labels" {
  menu "Labels" {
    item "None"
    item "Along the front"
  }
}

# Title positions of a 3-D chart's value axis.
resource 'MENU' 14559 "3-D value labels" {
  menu "Labels" {
    item "None"
    item "Left"
    item "Right"
  }
}

# Label positions of a 3-D chart's series axis.
resource 'MENU' 14560 "3-D series labels" {
  menu "Labels" {
    item "None"
    item "Along the side"
  }
}

# Where the data value labels of an XY chart stand.
resource 'MENU' 14563 "XY label positions" {
  menu "Position" {
    item "None"
    item "Above"
    item "Centred"
    item "At the bottom"
    item "Right"
    item "Left"
  }
}

# What the data value labels of an XY chart show.
resource 'MENU' 14564 "XY label contents" {
  menu "Show" {
    item "Y value"
    item "X and Y values"
  }
}

# When a chart shows its data tips.
resource 'MENU' 14565 "Tip modes" {
  menu "Show tips" {
    item "Never"
    item "When the mouse rests"
    item "Always"
  }
}

# What a data tip shows of a value.
resource 'MENU' 14566 "Tip values" {
  menu "Values" {
    item "Value"
    item "Percentage"
    item "Value and percentage"
  }
}

# What a data tip shows of a value of an XY, polar or 3-D chart.
resource 'MENU' 14567 "Tip values of XY charts" {
  menu "Values" {
    item "Value"
  }
}
