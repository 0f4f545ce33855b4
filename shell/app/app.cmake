# Application start-up, special folders, process end and quit (paths relative to shell/).
