#!/usr/bin/env bash
# How much memory the real game holds where a player meets it: at the title screen, and on the
# fight screen after a storm of fight keys, each on a private Xvfb, beside the bare window
# (bare_window, built alongside) in the same run.
#
# Each configuration starts the game afresh, reads its resident set (VmRSS), its peak (VmHWM) and
# the part of it that is the process's own (private dirty pages: its heap, stacks and written
# data, not the library and executable pages it shares with the page cache) 4 s in at the title, walks to the fight as a player does (F2, Tamo, Ctrl+B, Fight), starts a match
# and then, for the storm's length, presses fight keys (arrows, space, B, N, V) as fast as xdotool
# sends them (900-1,000 events a second), clicking where START and Restart are after every 200
# keys so that matches keep running; then it reads the three figures again. The configurations run one after another.
#
# Usage: bench/memory_storm.sh GAME BARE_WINDOW [storm seconds, default 300] [configuration ...]
# A configuration is the game's arguments in one word, commas between them ("--zoom,4"); "sound"
# stands for none and opens SDL's dummy sound device. Default: sound --mute --zoom,4
set -euo pipefail

if [[ $# -lt 2 ]]; then
    echo "usage: $0 GAME BARE_WINDOW [storm seconds] [configuration ...]" >&2
    exit 2
fi
GAME=$1
BARE=$2
STORM_SECONDS=${3:-300}
shift $(($# < 3 ? $# : 3))
CONFIGURATIONS=("$@")
((${#CONFIGURATIONS[@]})) || CONFIGURATIONS=(sound --mute --zoom,4)

# The client-area points a player clicks, at zoom 1, below the menu bar where there is one.
TAMO=(100 256)
FIGHT=(256 260)
START_OR_RESTART=(200 236)
SELECTION_HEIGHT=286 # the selection screen's client area, without its menu bar
SETTLE_SECONDS=4
FIGHT_KEYS=(Left Right Up Down space b n v)

WORK=$(mktemp -d "${TMPDIR:-/tmp}/skylantern-memory.XXXXXX")
XVFB_PID=""
PROGRAM_PID=""
cleanup() {
    [[ -z $PROGRAM_PID ]] || kill "$PROGRAM_PID" 2>/dev/null || true
    [[ -z $XVFB_PID ]] || kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
XVFB_PID=$!
until grep -q '^[0-9][0-9]*$' "$WORK/display" 2>/dev/null; do sleep 0.1; done
export DISPLAY=":$(head -n1 "$WORK/display")"
mkdir -p -m 700 "$WORK/runtime"
export XDG_RUNTIME_DIR=$WORK/runtime XDG_STATE_HOME=$WORK/state XDG_CONFIG_HOME=$WORK/config
export SDL_AUDIODRIVER=dummy

megabytes() { # megabytes PID FIELD
    awk -v field="$2:" '$1 == field { printf "%.1f", $2 / 1024 }' "/proc/$1/status"
}

own_megabytes() { # own_megabytes PID
    awk '$1 == "Private_Dirty:" { printf "%.1f", $2 / 1024 }' "/proc/$1/smaps_rollup"
}

window_named() {
    local id deadline=$((SECONDS + 15))
    until id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) && [[ -n $id ]]; do
        ((SECONDS < deadline)) || { echo "no window named '$1'" >&2; exit 1; }
        sleep 0.1
    done
    echo "$id"
}

# Clicks the client-area point X,Y of window $1, zoomed by $2, below a menu bar of $3 pixels.
click_at() {
    xdotool mousemove --sync --window "$1" $(($4 * $2)) $(($5 * $2 + $3)) click 1
}

walk_to_fight() { # walk_to_fight ZOOM
    local zoom=$1 window menu height
    window=$(window_named "Sky Lantern Second Legend")
    xdotool windowfocus --sync "$window" key F2
    window=$(window_named "Pick your Character")
    height=$(xdotool getwindowgeometry "$window" | awk -F'[x ]' '/Geometry/ { print $NF }')
    menu=$((height - SELECTION_HEIGHT * zoom))
    xdotool windowfocus --sync "$window"
    click_at "$window" "$zoom" "$menu" "${TAMO[@]}"
    window=$(window_named "Tamo")
    xdotool windowfocus --sync "$window" key ctrl+b
    window=$(window_named "Surprise")
    xdotool windowfocus --sync "$window"
    click_at "$window" "$zoom" 0 "${FIGHT[@]}"
    window=$(window_named "Sky Lantern")
    xdotool windowfocus --sync "$window"
    click_at "$window" "$zoom" 0 "${START_OR_RESTART[@]}"
}

# The pointer stays where walk_to_fight left it, on START, which is where Restart is too: a
# click there needs no move (and a synchronised move to where the pointer already is would wait
# for motion that never comes).
storm() { # storm
    local end=$((SECONDS + STORM_SECONDS)) presses
    while ((SECONDS < end)); do
        presses=()
        for _ in $(seq 200); do
            presses+=("${FIGHT_KEYS[RANDOM % ${#FIGHT_KEYS[@]}]}")
        done
        xdotool key --delay 1 "${presses[@]}"
        xdotool click 1
    done
}

measure() { # measure NAME COMMAND...
    local name=$1
    shift
    "$@" 2>"$WORK/stderr" &
    PROGRAM_PID=$!
    sleep "$SETTLE_SECONDS"
    printf '%-22s %8s %8s %8s' "$name" "$(megabytes "$PROGRAM_PID" VmRSS)" \
        "$(megabytes "$PROGRAM_PID" VmHWM)" "$(own_megabytes "$PROGRAM_PID")"
}

printf '%-22s %8s %8s %8s %12s %12s %12s\n' "" "title MB" "peak MB" "own MB" "storm RSS MB" \
    "storm peak MB" "storm own MB"
measure "bare window" "$BARE"
printf '\n'
kill "$PROGRAM_PID"
wait "$PROGRAM_PID" 2>/dev/null || true
PROGRAM_PID=""

for configuration in "${CONFIGURATIONS[@]}"; do
    arguments=()
    [[ $configuration == sound ]] || IFS=, read -r -a arguments <<<"$configuration"
    zoom=1
    for ((i = 0; i < ${#arguments[@]}; ++i)); do
        [[ ${arguments[i]} != --zoom ]] || zoom=${arguments[i + 1]}
    done
    measure "$configuration" "$GAME" "${arguments[@]}"
    walk_to_fight "$zoom"
    storm
    printf ' %12s %12s %12s\n' "$(megabytes "$PROGRAM_PID" VmRSS)" \
        "$(megabytes "$PROGRAM_PID" VmHWM)" "$(own_megabytes "$PROGRAM_PID")"
    kill "$PROGRAM_PID"
    wait "$PROGRAM_PID" 2>/dev/null || true
    PROGRAM_PID=""
done
