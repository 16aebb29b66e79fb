#!/usr/bin/env bash
# The editor's cost per cursor move: /EDIT on the built-in board in an 80 x 25 tmux window,
# N cursor moves (a snake over the grid, through described and reserved registers), first
# typed one at a time (each move waits until the screen shows it), then sent at once as a
# held key would send them. Reports the bytes written to the terminal per move (tmux
# pipe-pane) and the CPU time per move (/proc/<pid>/schedstat, else utime+stime).
# Usage: bench/editor_keys.sh [build-dir] [moves]   (needs tmux)
set -euo pipefail
build=${1:-build}
moves=${2:-200}
regalith=$(realpath "$build/regalith")
command -v tmux >/dev/null || { echo "tmux not found (apt-get install tmux)"; exit 1; }
work=$(mktemp -d)
sock="$work/tmux.sock"
tm() { tmux -f /dev/null -S "$sock" "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

locale=C.UTF-8
locale -a 2>/dev/null | grep -qi '^c\.utf-\?8$' || locale=C
cat > "$work/run.sh" <<SH
cd "$work"
echo \$\$ > pid
exec env LC_ALL=$locale XDG_STATE_HOME="$work/state" "$regalith" /EDIT
SH
tm new-session -d -x 80 -y 25 "sh $work/run.sh"

wait_for() {  # text on the screen
  for _ in $(seq 1 400); do
    tm capture-pane -p | grep -qF -- "$1" && return 0
    sleep 0.01
  done
  echo "timed out waiting for: $1" >&2
  tm capture-pane -p >&2
  exit 1
}
cpu_ns() {
  local pid; pid=$(cat "$work/pid")
  if [ -r "/proc/$pid/schedstat" ]; then
    cut -d' ' -f1 "/proc/$pid/schedstat"
  else
    awk -v hz="$(getconf CLK_TCK)" '{ printf "%d\n", ($14 + $15) * 1e9 / hz }' "/proc/$pid/stat"
  fi
}
bytes() { stat -c %s "$work/out.bin"; }
settle() {  # until nothing more reaches the terminal
  local last=-1 now
  for _ in $(seq 1 100); do
    now=$(bytes)
    [ "$now" = "$last" ] && return 0
    last=$now
    sleep 0.05
  done
}

wait_for "TRITON Rev2"
: > "$work/out.bin"
tm pipe-pane -o "cat >> '$work/out.bin'"
sleep 0.2

# The snake: right along even rows, left along odd rows, down at the ends.
keys=() regs=()
r=0
while [ ${#keys[@]} -lt "$moves" ]; do
  row=$((r / 16)) col=$((r % 16))
  if [ $((row % 2)) -eq 0 ]; then
    if [ $col -lt 15 ]; then keys+=(Right); r=$((r + 1)); else keys+=(Down); r=$((r + 16)); fi
  else
    if [ $col -gt 0 ]; then keys+=(Left); r=$((r - 1)); else keys+=(Down); r=$((r + 16)); fi
  fi
  regs+=("$r")
done
back=()
for k in "${keys[@]}"; do
  case $k in Right) back+=(Left) ;; Left) back+=(Right) ;; Down) back+=(Up) ;; esac
done
reverse=()
for ((i = ${#back[@]} - 1; i >= 0; i--)); do reverse+=("${back[i]}"); done

if [ "$locale" = C ]; then mark() { printf '%02X' "$1"; }; else mark() { printf 'アドレス［%02XH］' "$1"; }; fi

report() {  # label bytes0 cpu0
  local b=$(( $(bytes) - $2 )) c=$(( $(cpu_ns) - $3 ))
  awk -v l="$1" -v b="$b" -v c="$c" -v n="$moves" \
    'BEGIN { printf "%-22s %7.1f bytes/move  %7.1f us CPU/move  (%d moves, %d bytes)\n", l, b / n, c / n / 1000, n, b }'
}

settle
b0=$(bytes) c0=$(cpu_ns)
for i in "${!keys[@]}"; do
  tm send-keys "${keys[i]}"
  wait_for "$(mark "${regs[i]}")"
done
settle
report "typed one at a time" "$b0" "$c0"

b0=$(bytes) c0=$(cpu_ns)
tm send-keys "${reverse[@]}"
wait_for "$(mark 0)"
settle
report "sent at once" "$b0" "$c0"

tm send-keys Escape
