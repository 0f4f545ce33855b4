# Sources and tests of kernel/files (paths relative to kernel/).
list(APPEND KERNEL_SOURCES files/file_error.cc files/vstream.cc files/handle_stream.cc
     files/ptr_stream.cc)
list(APPEND KERNEL_TESTS files/vstream_test.cc files/handle_stream_test.cc
     files/ptr_stream_test.cc)
