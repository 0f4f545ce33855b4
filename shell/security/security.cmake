# Security: tokens, providers, accounts (paths relative to shell/).
