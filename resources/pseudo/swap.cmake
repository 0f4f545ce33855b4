# Sources and tests of the byte-swap layer in resources/pseudo (paths relative
# to resources/): the byte-swap templates and the swappers by resource type.
list(APPEND RESOURCES_SOURCES
  pseudo/swap_template.cc
  pseudo/swap_template_apply.cc
  pseudo/swap_template_builtin.cc
  pseudo/swap_template_reader.cc
  pseudo/type_swappers.cc
  pseudo/type_swappers_code.cc
  pseudo/type_swappers_layouts.cc
  pseudo/type_swappers_platform.cc)
list(APPEND RESOURCES_TESTS
  pseudo/swap_template_test.cc
  pseudo/type_swappers_test.cc
  pseudo/type_swappers_platform_test.cc)
