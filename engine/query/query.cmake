# Query execution, the query file and the query editor's model (paths
# relative to engine/).
list(APPEND ENGINE_SOURCES
  query/query_operand.cc
  query/query_plan.cc
  query/query_record_eval.cc
  query/query_execute.cc
  query/query_transaction.cc
  query/query_file.cc
  query/query_editor_model.cc)
qz_test(engine_query_tests
  SOURCES query/query_execute_test.cc query/query_editor_test.cc query/query_related_test.cc query/query_path_test.cc
          query/accented_index_test.cc
  LIBS qz_engine)

# The accented index test loads the built-in collation pair from the program's
# own resource file (resources/app); its target is made after this file is read.
if(QZ_TESTS)
  set_source_files_properties(query/accented_index_test.cc PROPERTIES COMPILE_DEFINITIONS
    "QZ_APP_RESOURCE_FILE=\"${PROJECT_BINARY_DIR}/shell/QzTools.rsr\"")
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR}
                 CALL add_dependencies engine_query_tests qz_app_resources)
endif()
