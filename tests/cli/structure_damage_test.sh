#!/usr/bin/env bash
# A structure whose table fields cannot be loaded (their block's marker is
# damaged) is refused at opening: "qztools -compdata" exits 1 with one line
# naming the damage and the structure repair, the data file is left as it
# was, and the damage is registered in a companion made for it.
# Arguments: qzsample, qztools, a work folder (emptied first).
set -u
qzsample=$1 qztools=$2 work=$3
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

"$qzsample" "$work" --records=20 >/dev/null || fail "qzsample"
rm -f "$work/Sample.RSR"
# The marker of the first 'FIQz' block: the map's offset at 8, its type
# lists (count, then per type a count and a code, then 20-byte entries with
# the block's offset at 4), little-endian.
python3 - "$work/Sample.QzB" <<'PY' || fail "no FIQz block"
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
cp "$work/Sample.QzD" "$work/before.QzD"
out=$("$qztools" -compdata "$work/Sample.QzB" "$work/Sample.QzD" "$work/New.QzD" 2>&1)
rc=$?
[ $rc -eq 1 ] || fail "exit $rc, not 1: $out"
echo "$out" | grep -q 'is damaged: a table' || fail "no line naming the damage: $out"
echo "$out" | grep -q 'structure repair' || fail "no line naming the repair: $out"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "more than one line: $out"
cmp -s "$work/Sample.QzD" "$work/before.QzD" || fail "the data file changed"
[ -e "$work/New.QzD" ] && fail "a new data file was made"
[ -s "$work/Sample.RSR" ] || fail "the damage was registered nowhere"
echo "ok"
