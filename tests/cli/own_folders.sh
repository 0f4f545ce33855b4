#!/usr/bin/env bash
# Runs a program test in folders of its own: a private temporary folder for
# the instance lock (XDG_RUNTIME_DIR) and the settings (XDG_CONFIG_HOME),
# removed afterwards, so that two runs of the suite side by side never meet;
# and off the display (QZ_PLATFORM=headless) whatever DISPLAY says: a test
# that wants the display sets QZ_PLATFORM itself.
# Arguments: the test script and its own arguments.
set -u
own=$(mktemp -d "${TMPDIR:-/tmp}/qz-test.XXXXXX") || exit 1
chmod 700 "$own"
mkdir -p "$own/runtime" "$own/config" && chmod 700 "$own/runtime"
XDG_RUNTIME_DIR="$own/runtime" XDG_CONFIG_HOME="$own/config" QZ_PLATFORM=headless bash "$@"
status=$?
rm -rf "$own"
exit $status
