# Picture values, picture documents and the structure's picture library
# (paths relative to commands/).
list(APPEND COMMANDS_SOURCES
  pictures/color_icon_picture.cc
  pictures/picture_commands.cc
  pictures/picture_document.cc
  pictures/picture_library.cc)
list(APPEND COMMANDS_TESTS
  pictures/color_icon_picture_test.cc
  pictures/picture_commands_test.cc
  pictures/picture_document_test.cc)
