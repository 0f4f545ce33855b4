# The messages of typing into forms: a value refused when an entry area is
# left, and the words of two-state controls.  "^" takes the
# limit or the field's name.

# Item 7: a date that cannot be read.
resource 'STR#' 14 "Entry dates" purgeable {
  strings {
    ""
    ""
    ""
    ""
    ""
    ""
    "This is not a valid date."
  }
}

# Item 4: a unique field's value that another record already has.
resource 'STR#' 24 "Entry unique values" purgeable {
  strings {
    ""
    ""
    ""
    "Another record already holds this value in the field ^, whose values must be unique."
  }
}

# Items 3-5: numbers that cannot be read, or do not fit their kind.
resource 'STR#' 80 "Entry numbers" purgeable {
  strings {
    ""
    ""
    "Type a whole number from -32768 to 32767."
    "Type a whole number from -2147483648 to 2147483647."
    "Type a number."
  }
}

# Item 1: a value outside its choice lists; 2-5: a value beyond its limits.
resource 'STR#' 122 "Entry limits" purgeable {
  strings {
    "This value is not one of the values allowed here."
    "The value must not be greater than ^."
    "The value must not be less than ^."
    "The date must not be later than ^."
    "The date must not be earlier than ^."
  }
}

# Item 2: a time that cannot be read.
resource 'STR#' 132 "Entry times" purgeable {
  strings {
    ""
    "This is not a valid time."
  }
}

# Items 1 and 2: the words of a two-state control whose text is empty; a
# key with the first letter of one of them sets it.
resource 'STR#' 145 "Entry two-state words" purgeable {
  strings {
    "Yes"
    "No"
  }
}

# Item 2: a related table the user may not open.
resource 'STR#' 160 "Entry access" purgeable {
  strings {
    ""
    "You are not allowed to use the related table."
  }
}
