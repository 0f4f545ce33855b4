# Hierarchical lists: the model (paths relative to commands/).
list(APPEND COMMANDS_SOURCES
  lists/hlist_chain.cc
  lists/hlist_items.cc
  lists/hlist_select.cc
  lists/hlist_sort.cc
  lists/hlist_visible.cc)
list(APPEND COMMANDS_TESTS
  lists/hlist_test.cc)
