# Hierarchical lists: the model and the choice lists (paths relative to commands/).
list(APPEND COMMANDS_SOURCES
  lists/choice_lists.cc
  lists/hlist_chain.cc
  lists/hlist_display.cc
  lists/hlist_editor.cc
  lists/hlist_interaction.cc
  lists/hlist_items.cc
  lists/hlist_select.cc
  lists/hlist_sort.cc
  lists/hlist_visible.cc
  lists/list_commands.cc)
list(APPEND COMMANDS_TESTS
  lists/choice_lists_test.cc
  lists/hlist_display_test.cc
  lists/hlist_interaction_test.cc
  lists/hlist_test.cc
  lists/list_commands_test.cc)

# The display's test draws with the program's own marks and small icons.
if(QZ_TESTS)
  set_source_files_properties(lists/hlist_display_test.cc lists/hlist_interaction_test.cc PROPERTIES
    COMPILE_DEFINITIONS "QZ_APP_RESOURCE_FILE=\"${PROJECT_BINARY_DIR}/shell/QzTools.rsr\"")
endif()
