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
  LIBS qz_engine)
