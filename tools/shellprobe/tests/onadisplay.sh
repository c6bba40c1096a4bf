#!/bin/sh
# Run under xvfb-run by shellprobe_test: the clipboard as other programs read
# and fill it (xclip), and real drags with the mouse (xdotool) from the list
# of shelldemo onto a node of its tree, plain (a move) and with Ctrl (a copy).
# $1 the test's temporary root, $2 the program folder. Prints each step's
# output after a "== step" line.
T=$1
BIN=$2
export HOME="$T/home" XDG_DATA_HOME="$T/data" XDG_CONFIG_HOME="$T/config" XDG_RUNTIME_DIR="$T"
# The programs use the display xvfb-run made.
unset QT_QPA_PLATFORM

step() { echo "== $1"; }
# Waits (up to 20 s) for a file to appear or, with !, to go.
await() {
  for i in $(seq 200); do
    if [ "$1" = "!" ]; then [ -e "$2" ] || return 0; else [ -e "$1" ] && return 0; fi
    sleep 0.1
  done
  return 1
}

step copy; "$BIN/shellprobe" verb copy "$HOME/s/a.jpg" "$HOME/s/b c.png"; echo "rc $?"
step targets; xclip -o -selection clipboard -t TARGETS
step uri-list; xclip -o -selection clipboard -t text/uri-list
step gnome; xclip -o -selection clipboard -t x-special/gnome-copied-files; echo
step paste; "$BIN/shellprobe" verb paste "$HOME/d"; echo "rc $?"
step cut; "$BIN/shellprobe" verb cut "$HOME/s/a.jpg"; echo "rc $?"
step kde; xclip -o -selection clipboard -t application/x-kde-cutselection; echo
# What a file manager puts there when its user cuts a file.
printf 'cut\nfile://%s/other/m.gif' "$T" | xclip -i -selection clipboard -t x-special/gnome-copied-files
step paste-cut; "$BIN/shellprobe" verb paste "$HOME/d"; echo "rc $?"

# Where shelldemo shows the items of drag/ and the node of d.
rm -f "$T/where"
"$BIN/shelldemo" "$HOME/drag" 60 report --where "$T/where" >/dev/null 2>&1 &
demo=$!
await "$T/where" || echo "no where"
at() { grep "^$1 $2 " "$T/where" | cut -d' ' -f3-; }
# Press on the item, move past the drag distance, over the node, release.
drag() {
  xdotool mousemove "$1" "$2"; sleep 0.2
  xdotool mousedown 1; sleep 0.2
  xdotool mousemove $(($1 + 8)) $(($2 + 4)); sleep 0.2
  xdotool mousemove $(($1 - 100)) "$2"; sleep 0.2
  xdotool mousemove "$3" "$4"; sleep 0.2
  xdotool mousemove $(($3 + 3)) "$4"; sleep 0.3
  xdotool mouseup 1
}
# The copy first: a move takes its item out of the list, and those below it up.
step drag-copy
xdotool keydown ctrl
drag $(at item y.png) $(at node d)
xdotool keyup ctrl
await "$HOME/d/y.png" && echo copied
step drag-move
drag $(at item x.png) $(at node d)
await ! "$HOME/drag/x.png" && await "$HOME/d/x.png" && echo moved
kill $demo
ls "$HOME/drag" "$HOME/d"
