# Sources and tests of resources/runtime (paths relative to resources/):
# length-prefixed strings, numbers as text, memory and bit-array primitives,
# reals, byte order and the porting layer's resource types.
list(APPEND RESOURCES_SOURCES
  runtime/pstring.cc
  runtime/pstring_numbers.cc
  runtime/mem_helpers.cc
  runtime/bit_array.cc
  runtime/reals.cc
  runtime/byte_order.cc
  runtime/toolbox_resource_swap.cc)
list(APPEND RESOURCES_TESTS
  runtime/pstring_test.cc
  runtime/pstring_numbers_test.cc
  runtime/mem_helpers_test.cc
  runtime/bit_array_test.cc
  runtime/reals_test.cc
  runtime/byte_order_test.cc
  runtime/toolbox_resource_swap_test.cc)
