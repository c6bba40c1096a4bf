#!/usr/bin/env bash
# Starts the browser from the program folder; it opens on its samples the
# first time. The viewer starts from the browser by a double click.
set -euo pipefail
bin="$1"
if [ -x "$bin/lumora" ]; then exec "$bin/lumora"; fi
echo "Built the libraries and tools in $bin; the browser is not there yet."
