# File types and the document dialogs (paths relative to language/).
list(APPEND LANGUAGE_SOURCES
  documents/document_dialogs.cc
  documents/document_questions.cc
  documents/file_types.cc
  documents/path_names.cc)
list(APPEND LANGUAGE_TESTS
  documents/document_dialogs_test.cc
  documents/file_types_test.cc)

# The table of the program's own resource file is compared with the layer's.
if(QZ_TESTS)
  set_source_files_properties(documents/file_types_test.cc PROPERTIES
    COMPILE_DEFINITIONS "QZ_APP_RESOURCE_FILE=\"${PROJECT_BINARY_DIR}/shell/QzTools.rsr\"")
endif()
