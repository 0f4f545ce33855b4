# The words and signs of the method language.  The tokenizer reads names and
# signs with them, and the renderers write tokens back with the same
# spellings, so a line written out reads in again as the same tokens.  Keep
# the order of the items: code asks for an item by its position.

# The keywords, by their place: if, else, end of if, while, end of while,
# case, a case's branch, end of case, for, end of for, repeat, until.
resource 'STR#' 34 "Keywords" purgeable {
  strings {
    "If" "Else" "End if" "While" "End while" "Case of" "When" "End case"
    "For" "End for" "Repeat" "Until"
  }
}

# Punctuation and operators, by their place: 1 parameter separator, 2 and 3
# the brackets of a table name, 4 date delimiter, 5 string delimiter, 6 the
# field path's step, 7 and 8 parentheses, 9 and 10 element brackets, 11 the
# comment introducer, 12 the parameter and local prefix, 13 the marks around
# an unresolved name (none: the name is written as it was typed), 14 variable
# by name, 15 assignment, 16-31 operators (plus, minus, times, divided by,
# power, less, greater, equal, plus-minus, not equal, and, or, at most, at
# least, times plus, times divided), 32 dereference, 33 and 34 the character
# index brackets, 35 backslash operator, 36 modulo, 37 time delimiter, 38 the
# delimiter of plug-in and constant references, 39 the interprocess prefix,
# 40-46 operators 18-24 as list 404 spells them.
resource 'STR#' 104 "Language punctuation" purgeable {
  strings {
    ";" "[" "]" "!" "\"" "'" "(" ")" "{" "}"
    "`" "$" "" "§" ":=" "+" "-" "*" "/" "^"
    "<" ">" "=" "±" "#" "&" "|" "<=" ">=" "*+"
    "*/" "->" "≤" "≥" "\\" "%" "†" "‘" "◊" "^|"
    "~" ">>" "<<" "?+" "?-" "??"
  }
}

# Operators 18 to 24 and the dereference, as tokens are written back.
resource 'STR#' 404 "Language operators" purgeable {
  strings {
    "^|" "~" ">>" "<<" "?+" "?-" "??" "->"
  }
}

# Composed operators: each 6-byte entry is the character it makes, a zero
# byte, how many characters it takes (1-3) and those characters; a zero byte
# ends the table.  "[[" and "]]" are the character index brackets.
resource 'w2mT' 128 "Composed operators" purgeable {
  hex "B2 00 02 5B 5B 00"
  hex "B3 00 02 5D 5D 00"
  int8 0
}
