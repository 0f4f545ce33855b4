#!/bin/bash
# The program exports its serial-port routines with C linkage, under their
# plain names, for modules that load it.
set -euo pipefail
qztools=$1
symbols=$(nm -D --defined-only "$qztools")
missing=0
for name in SerOpenN SerCloseN SerSetBrkN SerClrBrkN SerGetBufN SerReadN SerWriteN \
            SerResetN SerErrorN SerEstEnvoiN GetErreurPortSerieN AfficheConfigN; do
  if ! grep -qE " T ${name}\$" <<<"$symbols"; then
    echo "not exported: $name" >&2
    missing=1
  fi
done
exit $missing
