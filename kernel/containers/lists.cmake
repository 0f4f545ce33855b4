# Sources and tests of kernel/containers (paths relative to kernel/): arrays,
# list templates, stacks and indexed lists.
list(APPEND KERNEL_SOURCES
  containers/block_stream.cc
  containers/folder_menu_list.cc
  containers/indexed_list.cc
  containers/list_instances.cc
  containers/object_ptr_array.cc
  containers/streamable_object.cc
  containers/varray.cc
  containers/varray_types.cc
  containers/vstack.cc
)
list(APPEND KERNEL_TESTS
  containers/folder_menu_list_test.cc
  containers/indexed_list_test.cc
  containers/list_templates_test.cc
  containers/object_ptr_array_test.cc
  containers/varray_test.cc
  containers/vstack_test.cc
)
