#!/usr/bin/env bash
# A missing font face stops the program at start-up with exit status 1 and a
# line naming the face and the Debian package that has it; the database it was
# given stays as it was.  Fontconfig is pointed at a configuration without
# font folders, so no face is found.
# Arguments: qzsample, qztools, a work folder (emptied first).
set -u
qzsample=$1 qztools=$2 work=$3
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

"$qzsample" "$work" --records=20 >/dev/null || fail "qzsample"
cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><cachedir>$work/font-cache</cachedir></fontconfig>
CONF
sums() { (cd "$work" && sha256sum -- Sample.*); }
before=$(sums)
out=$(FONTCONFIG_FILE="$work/fonts.conf" "$qztools" -compdata "$work/Sample.QzB" \
      "$work/Sample.QzD" "$work/New.QzD" 2>&1)
rc=$?
[ $rc -eq 1 ] || fail "exit $rc, not 1: $out"
case $out in *'font face "DejaVu Sans" not found: install the Debian package fonts-dejavu-core'*) ;;
  *) fail "message: $out";; esac
[ ! -e "$work/New.QzD" ] || fail "a new data file was made"
[ "$(sums)" = "$before" ] || fail "the database changed"
echo "ok"
