# The hierarchical lists' own resources: the expand marks (triangles 138
# collapsed and 139 expanded; the box style's 140 and 141), the small icons
# a pop-up box in the symbol font shows, the expand button's two titles and
# the annotation of an item whose shortcut is the command key.

resource 'cicn' 138 "List collapsed" {
  png "art/list_collapsed.png"
}
resource 'cicn' 139 "List expanded" {
  png "art/list_expanded.png"
}
resource 'cicn' 140 "List box collapsed" {
  png "art/list_box_collapsed.png"
}
resource 'cicn' 141 "List box expanded" {
  png "art/list_box_expanded.png"
}

resource 'SICN' 256 "List small icons" {
  png "art/list_small_icons.png"
}

# Items 3 and 4: the expand button's title while the selected item is
# collapsed, and while it is expanded.
resource 'STR#' 70 "List buttons" purgeable {
  strings {
    ""
    ""
    "Expand"
    "Collapse"
  }
}

# Item 27: the annotation of an item whose shortcut is -1 (the command key).
resource 'STR#' 1083 "List annotations" purgeable {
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
    "Ctrl"
  }
}
