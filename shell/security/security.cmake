# Security: tokens, providers, accounts (paths relative to shell/).
list(APPEND SHELL_SOURCES
  security/account_changes.cc
  security/account_tables.cc
  security/security_keys.cc
  security/security_manager.cc
  security/security_provider.cc
  security/security_token.cc)
list(APPEND SHELL_TESTS
  security/account_tables_test.cc
  security/security_manager_test.cc)
