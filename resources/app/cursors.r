# The cursors of the split views and the form splitters: over a divider that moves left and right
# (9010) and one that moves up and down (9011).  Each is 16 rows of 16 bits of
# ink, 16 of mask, then the hot spot, as 'CURS' keeps them.

# Two bars with arrows to the left and to the right.
resource 'CURS' 9010 "Split left-right" {
  hex "0000 0000 0240 0240 0A50 1248 2244 7E7E"
  hex "7E7E 2244 1248 0A50 0240 0240 0000 0000"
  hex "0000 07E0 07E0 1FF8 3FFC 7FFE FFFF FFFF"
  hex "FFFF FFFF 7FFE 3FFC 1FF8 07E0 07E0 0000"
  int16 7 int16 7    # hot spot v, h
}

# Two bars with arrows up and down.
resource 'CURS' 9011 "Split up-down" {
  hex "0000 0180 03C0 05A0 0990 0180 3FFC 0000"
  hex "0000 3FFC 0180 0990 05A0 03C0 0180 0000"
  hex "03C0 07E0 0FF0 1FF8 1FF8 7FFE 7FFE 7FFE"
  hex "7FFE 7FFE 7FFE 1FF8 1FF8 0FF0 07E0 03C0"
  int16 7 int16 7    # hot spot v, h
}

# The cursors of a form's splitter while it is dragged: a vertical splitter
# (352) moves left and right, a horizontal one (500) up and down.
resource 'CURS' 352 "Form splitter left-right" {
  hex "0000 0000 0240 0240 0A50 1248 2244 7E7E"
  hex "7E7E 2244 1248 0A50 0240 0240 0000 0000"
  hex "0000 07E0 07E0 1FF8 3FFC 7FFE FFFF FFFF"
  hex "FFFF FFFF 7FFE 3FFC 1FF8 07E0 07E0 0000"
  int16 7 int16 7    # hot spot v, h
}

resource 'CURS' 500 "Form splitter up-down" {
  hex "0000 0180 03C0 05A0 0990 0180 3FFC 0000"
  hex "0000 3FFC 0180 0990 05A0 03C0 0180 0000"
  hex "03C0 07E0 0FF0 1FF8 1FF8 7FFE 7FFE 7FFE"
  hex "7FFE 7FFE 7FFE 1FF8 1FF8 0FF0 07E0 03C0"
  int16 7 int16 7    # hot spot v, h
}
