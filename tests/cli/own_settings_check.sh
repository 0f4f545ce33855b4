#!/usr/bin/env bash
# Every test that starts the program (qztools) keeps its settings (WIN.INI,
# the settings store) in a folder of its own: its command goes through
# tests/cli/own_folders.sh or its environment names XDG_CONFIG_HOME.  A test
# that did neither would write the person's own ~/.config/QzTools.
# Arguments: the build folder.
set -u
build=$1
ctest --test-dir "$build" --show-only=json-v1 2>/dev/null | python3 -c '
import json, sys
tests = json.load(sys.stdin)["tests"]
bad = []
for t in tests:
    command = " ".join(t.get("command") or [])
    env = []
    for p in t.get("properties", []):
        if p["name"] == "ENVIRONMENT":
            env = p["value"]
    own = "own_folders.sh" in command or any(e.startswith("XDG_CONFIG_HOME=") for e in env)
    starts = "/qztools" in command
    if starts and not own:
        bad.append(t["name"])
if not tests:
    print("FAIL: no tests listed"); sys.exit(1)
if bad:
    print("FAIL: these tests start the program in the person'"'"'s own settings folder:", *bad)
    sys.exit(1)
print("ok")
'
