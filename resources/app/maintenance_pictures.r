# The marks of the maintenance window's selection lists (drawn for the
# project): a row chosen (805), not chosen (550); a table none of whose
# indexes is chosen (809), all of them (810), some (811); an index not
# chosen (809) or chosen (810); the arrows of the sort criteria, ascending
# (652) and descending (653).  The start-up picture (5002) the program shows
# in its splash window while it starts.

resource 'PICT' 550 "Not chosen" {
  png "art/select_off.png"
}
resource 'PICT' 805 "Chosen" {
  png "art/select_on.png"
}
resource 'PICT' 809 "None chosen" {
  png "art/select_off.png"
}
resource 'PICT' 810 "All chosen" {
  png "art/select_on.png"
}
resource 'PICT' 811 "Some chosen" {
  png "art/select_some.png"
}
resource 'PICT' 652 "Ascending" {
  png "art/sort_ascending.png"
}
resource 'PICT' 653 "Descending" {
  png "art/sort_descending.png"
}
resource 'PICT' 5002 "Start-up picture" {
  png "art/splash.png"
}
