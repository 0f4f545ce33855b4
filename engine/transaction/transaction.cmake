# Transactions: start, validation, cancellation, the transaction file and the
# table-state stack (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  transaction/transaction_state.cc
  transaction/transaction_file.cc
  transaction/transaction_start.cc
  transaction/transaction_validate.cc
  transaction/transaction_keys.cc
  transaction/table_state_stack.cc)
qz_test(engine_transaction_tests
  SOURCES transaction/transaction_test.cc
  LIBS qz_engine)
