#!/usr/bin/env bash
# A person opening a structure whose table fields cannot be loaded (the
# marker of its first 'FIQz' block damaged), played by a script under the
# fixed clock.  The opening names the damage, then the damages window offers
# the structure repair.  Quit there ends the program; a repair cancelled in
# the save dialog leaves the structure, its companion and the data file
# byte for byte as they were.  A
# repair into a new file goes on, through "Other tools", to the choice of a
# database, where the repaired structure opens with the old data file.  The
# screens are compared with their goldens (the paths left out).
# Arguments: qztools, screen_compare, the goldens' folder, a work folder
# (emptied first), compaction_inputs.
set -u
qztools=$1 compare=$2 goldens=$3 work=$4 inputs=$5
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }
"$inputs" "$work/in" >/dev/null || fail "compaction_inputs"

run() {  # run SCRIPT: the program on the damaged structure, its output in $work/out
  QZ_TEST_CLOCK=0 QZ_SCREEN=1024x768 QZ_SCRIPT="$1" "$qztools" "$db/Base.QzB" >"$work/out" 2>&1
}
same() {  # same SCREEN GOLDEN [MASKS...]
  local screen=$1 golden=$2
  shift 2
  [ -s "$screen" ] || fail "no screen $screen: $(cat "$work/out")"
  "$compare" "$screen" "$goldens/$golden" "$@" || fail "$screen is not its golden $golden"
}
unchanged() {  # unchanged WHAT: the database's three files as they were
  for f in Base.QzB Base.QzD Base.RSR; do
    cmp -s "$db/$f" "$work/kept/$f" || fail "$1 changed $f"
  done
  [ -e "$db/Base2.QzB" ] && fail "$1 left a new structure: $(ls "$db")"
  return 0
}

db="$work/damaged"
cp -r "$work/in/sample" "$db" && rm -f "$db/Base.RSR" || fail "no sample database"
# The map's offset at 8, its type lists (count, then per type a count and a
# code, then 20-byte entries with the block's offset at 4), little-endian.
python3 - "$db/Base.QzB" <<'PY' || fail "no FIQz block"
import struct, sys
path = sys.argv[1]
b = bytearray(open(path, 'rb').read())
at = struct.unpack_from('<I', b, 8)[0]
types = struct.unpack_from('<h', b, at)[0]
at += 2
for _ in range(types):
    n, code = struct.unpack_from('<hI', b, at)
    if code == int.from_bytes(b'FIQz', 'big'):
        block = struct.unpack_from('<I', b, at + 6 + 4)[0]
        b[block:block + 2] = b'\0\0'
        open(path, 'wb').write(b)
        sys.exit(0)
    at += 6 + 20 * n
sys.exit(1)
PY
QUIT="329 429" REPAIR="689 429" OTHER="574 429"

# Quit in the damages window: the program ends; the damage is registered in
# a companion made for it.
cat >"$work/quit" <<SCRIPT
wait 120
dump $work/refused.png
key return
wait 120
dump $work/damages.png
click $QUIT
wait 30
SCRIPT
cp "$db/Base.QzB" "$work/Base.QzB.before"
run "$work/quit" || fail "quit run: exit $?: $(cat "$work/out")"
same "$work/refused.png" structure_refused.png
same "$work/damages.png" structure_damages.png
cmp -s "$db/Base.QzB" "$work/Base.QzB.before" || fail "the opening changed the structure"
[ -s "$db/Base.RSR" ] || fail "the damage was registered nowhere"
mkdir "$work/kept" && cp "$db"/Base.* "$work/kept/" || fail "no copy"

# The repair cancelled in the save dialog ends without a new file.
cat >"$work/cancel" <<SCRIPT
cancel
wait 120
key return
wait 120
click $REPAIR
wait 200
dump $work/cancelled.png
click $QUIT
wait 30
SCRIPT
run "$work/cancel" || fail "cancel run: exit $?: $(cat "$work/out")"
same "$work/cancelled.png" structure_repair_cancelled.png
unchanged "a cancelled repair"
# The repair into a new file, then the repaired structure opened with the
# old data file (chosen in the open dialog: its default name is the new
# structure's).
cat >"$work/repair" <<SCRIPT
save $db/Base2.QzB
open $db/Base2.QzB
open $db/Base.QzD
wait 120
key return
wait 120
click $REPAIR
wait 600
dump $work/repaired.png
click $OTHER
wait 200
dump $work/opened.png
click 724 489
wait 30
SCRIPT
run "$work/repair" || fail "repair run: exit $?: $(cat "$work/out")"
same "$work/repaired.png" structure_repaired.png
# The maintenance window's segment path and the disk's free space.
same "$work/opened.png" structure_repaired_opened.png 349,182,779,202 349,228,779,244
cmp -s "$db/Base.QzB" "$work/kept/Base.QzB" || fail "the repair changed the damaged structure"
[ -s "$db/Base2.QzB" ] || fail "no repaired structure: $(ls "$db")"
grep -q "The structure was repaired into the new file." "$db/QzTools Check Log.txt" ||
  fail "the repair is not in the log"
echo ok
