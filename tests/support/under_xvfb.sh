#!/bin/sh
# Runs a command under a virtual X display of its own: under_xvfb.sh [-s "SERVER ARGS"] COMMAND [ARG...]
# The server picks a free display number itself (-displayfd), so any number of these may start at once.
# xvfb-run -a picks the number before its server starts: of several started together two can share one
# display, and the first to end closes it under the other. The command's exit status is the script's.
server="-screen 0 1280x1024x24"
if [ "$1" = "-s" ]; then
    server=$2
    shift 2
fi
dir=$(mktemp -d) || exit 1
mkfifo "$dir/display" || exit 1
# shellcheck disable=SC2086
Xvfb -displayfd 3 -nolisten tcp $server 3>"$dir/display" 2>"$dir/log" &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null; rm -rf "$dir"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
read -r number <"$dir/display"
if [ -z "$number" ]; then
    echo "under_xvfb.sh: the virtual display did not start:" >&2
    cat "$dir/log" >&2
    exit 1
fi
DISPLAY=":$number" "$@"
