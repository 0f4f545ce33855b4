#!/usr/bin/env bash
# Shows that two builds of the program compact the same databases into the
# same bytes.  The databases come from compaction_inputs (made once, by the
# new build); each program compacts its own copy of each into New.QzD (and,
# for the sample, also onto two segments).  The files each run made and what
# the program printed are compared byte for byte, with what is new in every
# new data file masked first: the stamp of the table header block (4 bytes at
# 8 in the block the header names at 8) and, in the companion file, the
# compaction's date (three 16-bit values, today's, in host order).
#
#   scripts/compaction_identity.sh OLD_BUILD NEW_BUILD [WORK]
#
# OLD_BUILD and NEW_BUILD are build folders (holding shell/qztools and, for the
# new one, tests/fixtures/compaction_inputs).  Exit status 0 when every file
# matches.
set -u
old=$1/shell/qztools new=$2/shell/qztools inputs=$2/tests/fixtures/compaction_inputs
work=${3:-$(mktemp -d /tmp/qz_identity_XXXXXX)}
rm -rf "$work" && mkdir -p "$work" || exit 1
"$inputs" "$work/in" >/dev/null || { echo "FAIL: compaction_inputs"; exit 1; }

# Prints the file with the new file's stamp and today's date masked.
masked() {
  python3 -c '
import datetime, struct, sys
name = sys.argv[1]
data = bytearray(open(name, "rb").read())
if name.endswith(".QzD") and len(data) >= 12:
    block = struct.unpack_from("<i", data, 8)[0] & ~63
    if 0 < block and block + 12 <= len(data):
        data[block + 8:block + 12] = bytes(4)
d = datetime.date.today()
sys.stdout.buffer.write(bytes(data).replace(struct.pack("<hhh", d.year, d.month, d.day), bytes(6)))
' "$1"
}

# compact old|new DATABASE RUN [SEGMENT...]: one compaction of a fresh copy,
# made in the same folder for both programs (the files hold their paths), then
# moved to WORK/old/RUN or WORK/new/RUN.
compact() {
  local side=$1 db=$2 run=$3
  shift 3
  local dir="$work/running" bin=$old paths=()
  [ "$side" = new ] && bin=$new
  rm -rf "$dir" && mkdir -p "$dir" "$work/$side" && cp "$work/in/$db"/* "$dir/" || exit 1
  for p in "$@"; do paths+=("$dir/$p"); done
  "$bin" -compdata "$dir/Base.QzB" "$dir/Base.QzD" "$dir/New.QzD" "${paths[@]}" \
    >"$work/$side/$run.out" 2>&1
  echo "exit $?" >>"$work/$side/$run.out"
  sed -i "s/ in [0-9.]* s$//" "$work/$side/$run.out"
  mv "$dir" "$work/$side/$run"
}

runs=()
for db in $(ls "$work/in"); do
  compact old "$db" "$db"
  compact new "$db" "$db"
  runs+=("$db")
done
compact old sample sample-onto-segments S1.QzS S2.QzS
compact new sample sample-onto-segments S1.QzS S2.QzS
runs+=(sample-onto-segments)

status=0
for run in "${runs[@]}"; do
  if ! cmp -s "$work/old/$run.out" "$work/new/$run.out"; then
    echo "DIFFERS: $run: what the program printed"
    diff "$work/old/$run.out" "$work/new/$run.out"
    status=1
  fi
  made=$(cd "$work/old/$run" && ls New.* S*.QzS 2>/dev/null)
  [ "$made" = "$(cd "$work/new/$run" && ls New.* S*.QzS 2>/dev/null)" ] ||
    { echo "DIFFERS: $run: the files made"; status=1; }
  for f in $made; do
    cmp -s <(masked "$work/old/$run/$f") <(masked "$work/new/$run/$f") ||
      { echo "DIFFERS: $run/$f"; status=1; }
  done
done
[ $status = 0 ] && echo "identical: ${runs[*]}"
exit $status
