# BLOBs: the compressed format and the value stream (paths relative to commands/).
list(APPEND COMMANDS_SOURCES
  blob/blob_commands.cc
  blob/blob_edit.cc
  blob/blob_params.cc
  blob/blob_stream.cc
  blob/blob_value.cc
  blob/compressed_blob.cc)
list(APPEND COMMANDS_TESTS
  blob/blob_commands_test.cc
  blob/blob_edit_test.cc
  blob/blob_stream_test.cc
  blob/compressed_blob_test.cc)

# The document commands' test reads the error texts of the program's own
# resource file.
if(QZ_TESTS)
  set_source_files_properties(blob/blob_commands_test.cc PROPERTIES
    COMPILE_DEFINITIONS "QZ_APP_RESOURCE_FILE=\"${PROJECT_BINARY_DIR}/shell/QzTools.rsr\"")
endif()
