# Sources and tests of the structure layer in resources/pseudo (paths
# relative to resources/): a structure's table resources, the resource access
# helpers, the automatic arrangement of tables and the module resources.
list(APPEND RESOURCES_SOURCES
  pseudo/structure_resources.cc
  pseudo/resource_access.cc
  pseudo/resource_access_utilities.cc
  pseudo/table_arrangement.cc
  pseudo/modules.cc
  pseudo/modules_mgr.cc)
list(APPEND RESOURCES_TESTS
  pseudo/structure_resources_test.cc
  pseudo/resource_access_test.cc
  pseudo/table_arrangement_test.cc
  pseudo/modules_test.cc)
