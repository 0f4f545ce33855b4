# Sources and tests of kernel/files: paths, files, folders, folder iteration
# and the file stream (paths relative to kernel/).
list(APPEND KERNEL_SOURCES files/vfile_types.cc files/vpath_text.cc files/vpath.cc
     files/vfile.cc files/vfile_copy.cc files/vfolder.cc files/vfolder_special.cc
     files/file_iterator.cc files/file_stream.cc)
list(APPEND KERNEL_TESTS files/vfile_types_test.cc files/vpath_test.cc files/vfile_test.cc
     files/vfolder_test.cc files/file_iterator_test.cc files/file_stream_test.cc)

# The file types come from the program's own resource file (resources/app).
if(QZ_TESTS)
  set_source_files_properties(files/vfile_types_test.cc PROPERTIES
    COMPILE_DEFINITIONS "QZ_APP_RESOURCE_FILE=\"${PROJECT_BINARY_DIR}/shell/QzTools.rsr\"")
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR}
                 CALL add_dependencies kernel_tests qz_app_resources)
endif()
