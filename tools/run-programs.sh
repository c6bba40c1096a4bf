#!/usr/bin/env bash
# Starts the browser from the program folder, or says what is not built yet.
set -euo pipefail
bin="$1"
for prog in lumora viewer; do
  if [ -x "$bin/$prog" ]; then exec "$bin/$prog"; fi
done
echo "Built the libraries and tools in $bin; the programs (lumora, viewer) are not there yet."
