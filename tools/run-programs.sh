#!/usr/bin/env bash
# Starts the viewer from the program folder on its sample picture (the
# browser is only a stand-in window so far), or says what is not built yet.
set -euo pipefail
bin="$1"
if [ -x "$bin/viewer" ]; then exec "$bin/viewer" "$bin/samples/viewer.dat"; fi
echo "Built the libraries and tools in $bin; the viewer is not there yet."
