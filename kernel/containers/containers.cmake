# Sources and tests of kernel/containers (paths relative to kernel/).
list(APPEND KERNEL_SOURCES
  containers/bit_routines.cc
  containers/bit_runs.cc
  containers/byte_routines.cc
  containers/drop_area.cc
  containers/memory_mgr.cc
  containers/memory_mgr_shared.cc
  containers/pool_allocator.cc
  containers/variable_scope.cc
  containers/word_routines.cc
)
list(APPEND KERNEL_TESTS
  containers/bit_routines_test.cc
  containers/bit_runs_test.cc
  containers/byte_routines_test.cc
  containers/drop_area_test.cc
  containers/memory_mgr_test.cc
  containers/pool_allocator_test.cc
  containers/variable_scope_test.cc
  containers/word_routines_test.cc
)
