#!/usr/bin/env bash
# Plays Sky Lantern end to end on a real Wayland compositor with no X server at all, the way a
# person on a Wayland desktop would: Debian's sway, headless, types keys through wtype's virtual
# keyboard, sway's tree tells the windows' titles, sizes and focus, grim takes screenshots.
# sway tiles, so every screen fills its tile: what the player sees there must still lie where the
# layout puts it, the rest plain background. Last, a stopped compositor must make the game give
# up in one line instead of hanging.
#
#   wayland.sh GAME ARTIFACT_DIR
#
# sway refuses to run as root, so when run as root the compositor, the game and the tools run as
# the unprivileged user nobody, with a runtime directory of their own and a copy of the game they
# can read. Every failure names its step, lists the game's windows and keeps a screenshot as
# ARTIFACT_DIR/failure-wayland.png.
set -euo pipefail
# shellcheck source=game_process.sh
source "$(dirname "$0")/game_process.sh"

if [[ $# -ne 2 ]]; then
    echo "usage: $0 GAME ARTIFACT_DIR" >&2
    exit 2
fi
ARTIFACTS=$2
RUN=wayland
WAIT_SECONDS=20 # for anything the game or sway has to do in response, on a loaded machine
STEP="setting up"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/skylantern-wayland.XXXXXX")
RUNTIME=$WORK/runtime
GAME=$WORK/skylantern
SWAY_PID=""
GAME_PID=""
GAME_STATUS=""
WAYLAND_NAME=""
SWAYSOCK=""
mkdir -p "$ARTIFACTS"
rm -f "$ARTIFACTS/failure-wayland.png"

# The game's desktop entry: its windows' app id is the entry's name.
APP_ID=$(basename "$(dirname "$0")"/../../packaging/*.desktop .desktop)

# The fight screen's client area, and where its START button lies in it.
FIGHT_WIDTH=393
FIGHT_HEIGHT=250
START_BUTTON=(152 224 97 25)

cleanup() {
    if [[ -n $GAME_PID ]] && kill -0 "$GAME_PID" 2>/dev/null; then
        kill -KILL "$GAME_PID" 2>/dev/null || true
        wait "$GAME_PID" 2>/dev/null || true
    fi
    if [[ -n $SWAY_PID ]] && kill -0 "$SWAY_PID" 2>/dev/null; then
        kill "$SWAY_PID" 2>/dev/null || true
        wait "$SWAY_PID" 2>/dev/null || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'echo "wayland.sh: interrupted during $STEP" >&2; exit 130' INT TERM

step() {
    STEP=$1
    echo "[wayland] $STEP"
}

# ---- the unprivileged user

as_user=()
if [[ $(id -u) -eq 0 ]]; then
    as_user=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
fi

# Sets SESSION_COMMAND to a command run as that user in the session's environment alone, with
# no X display anywhere. Started in the background as it stands, the command keeps its process
# id all the way to the program, so that cleaning up can end it.
session_command() {
    local session=(PATH=/usr/bin:/bin HOME="$WORK" XDG_RUNTIME_DIR="$RUNTIME")
    [[ -z $WAYLAND_NAME ]] || session+=(WAYLAND_DISPLAY="$WAYLAND_NAME")
    [[ -z $SWAYSOCK ]] || session+=(SWAYSOCK="$SWAYSOCK")
    SESSION_COMMAND=("${as_user[@]}" env -i "${session[@]}" "$@")
}

in_session() {
    session_command "$@"
    "${SESSION_COMMAND[@]}"
}

# ---- looking at the screen

# The tree's containers of the game's windows, one JSON object a line.
game_windows() {
    in_session swaymsg -t get_tree -r 2>/dev/null |
        jq -c --arg app_id "$APP_ID" '.. | objects
                 | select(.type? == "con" or .type? == "floating_con")
                 | select(.app_id? == $app_id)'
}

# A dock or task bar matches the window titled $1 to the game's desktop entry by its app id.
expect_app_id_of_desktop_entry() {
    local app_ids
    app_ids=$(in_session swaymsg -t get_tree -r |
        jq -r --arg title "$1" '.. | objects | select(.name? == $title) | .app_id')
    [[ $app_ids == "$APP_ID" ]] || fail "\"$1\" has the app id '$app_ids', not '$APP_ID'"
}

visible_titles() {
    game_windows | jq -r '"\"" + .name + "\""' | paste -sd, -
}

snap() {
    in_session grim "$RUNTIME/shot.png" 2>/dev/null && cp "$RUNTIME/shot.png" "$1"
}

# What `fail` asks of this script (game_process.sh).
display_up() { [[ -n $SWAYSOCK ]]; }
wake_display() { kill -CONT "$SWAY_PID" 2>/dev/null || true; } # a step may have stopped it
screenshot() { snap "$1"; }

# Waits until the game shows one window, titled $1, natively on Wayland and focused, and sets
# WINDOW to its container.
expect_screen() {
    local deadline=$((SECONDS + WAIT_SECONDS)) windows
    while :; do
        windows=$(game_windows || true) # a tree sway cannot give shows no window
        if [[ $(jq -s 'length' <<<"$windows") == 1 ]] &&
            [[ $(jq -r '.name' <<<"$windows") == "$1" ]] &&
            [[ $(jq -r '.focused' <<<"$windows") == true ]]; then
            break
        fi
        ((SECONDS < deadline)) || fail "expected only \"$1\", focused, but see: $(visible_titles)"
        game_running || fail "the game ended (status $GAME_STATUS) instead of showing \"$1\""
        sleep 0.1
    done
    WINDOW=$windows
    [[ $(jq -r '.shell' <<<"$WINDOW") == xdg_shell ]] ||
        fail "\"$1\" is not a native Wayland window: $(jq -r '.shell' <<<"$WINDOW")"
}

# Takes a screenshot as $1 and sets CLIENT to "x y width height", the window's client area in it.
shoot_window() {
    snap "$1" || fail "grim could not take a screenshot"
    CLIENT=$(jq -r '"\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y)
                    \(.window_rect.width) \(.window_rect.height)"' <<<"$WINDOW" | xargs)
}

# The colour at client-area point $2,$3 of screenshot $1, as RRGGBB.
colour_at() {
    local x y
    read -r x y _ <<<"$CLIENT"
    convert "$1" -format "%[hex:p{$((x + $2)),$((y + $3))}]" info: | cut -c1-6
}

# The distinct colours of the client-area rectangle $2..$5 (x y w h) of screenshot $1.
colours_in() {
    local x y
    read -r x y _ <<<"$CLIENT"
    convert "$1" -crop "${4}x${5}+$((x + $2))+$((y + $3))" +repage -unique-colors \
        -depth 8 txt:- | awk 'NR > 1 { print $3 }' | tr -d '#' | paste -sd' ' -
}

# A fingerprint of the client-area rectangle $2..$5 (x y w h) of screenshot $1.
region_print() {
    local x y
    read -r x y _ <<<"$CLIENT"
    convert "$1" -crop "${4}x${5}+$((x + $2))+$((y + $3))" +repage rgb:- | md5sum
}

# ---- input

# Types keys through a fresh virtual keyboard, which needs a moment before its first key.
type_keys() {
    in_session wtype -s 500 "$@" -s 300 || fail "wtype could not type $*"
}

# ---- the compositor and the game

start_sway() {
    step "starting sway"
    mkdir -m 700 "$RUNTIME"
    chmod 755 "$WORK"
    install -m 755 "$1" "$GAME"
    echo "xwayland disable" >"$WORK/sway.conf"
    chmod 644 "$WORK/sway.conf"
    if [[ ${#as_user[@]} -gt 0 ]]; then
        chown "$(id -u nobody):$(id -g nobody)" "$RUNTIME"
    fi
    session_command WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        sway -c "$WORK/sway.conf"
    "${SESSION_COMMAND[@]}" >"$WORK/sway.log" 2>&1 &
    SWAY_PID=$!
    local deadline=$((SECONDS + WAIT_SECONDS)) socket
    until [[ -n $SWAYSOCK ]] && in_session swaymsg -t get_outputs >/dev/null 2>&1; do
        kill -0 "$SWAY_PID" 2>/dev/null || { cat "$WORK/sway.log" >&2; fail "sway exited"; }
        ((SECONDS < deadline)) || fail "sway did not start within ${WAIT_SECONDS}s"
        sleep 0.1
        for socket in "$RUNTIME"/wayland-*; do
            [[ -S $socket ]] && WAYLAND_NAME=$(basename "$socket")
        done
        for socket in "$RUNTIME"/sway-ipc.*.sock; do
            [[ -S $socket && -n $WAYLAND_NAME ]] && SWAYSOCK=$socket
        done
    done
}

# wtype makes a virtual keyboard afresh for every call, and the keyboard focus goes with it when
# it goes: the game would take that for another window in front and pause a match by itself.
start_game() {
    rm -f "$WORK/game.err"
    GAME_STATUS=""
    session_command "$GAME" --no-auto-pause
    "${SESSION_COMMAND[@]}" >/dev/null 2>"$WORK/game.err" &
    GAME_PID=$!
}


# The game must end by itself within $1 seconds with status 0, its windows gone.
expect_clean_exit() {
    expect_exit_status_zero "$1"
    [[ -z $(game_windows) ]] || fail "windows are left behind: $(visible_titles)"
}

# Starts the game and walks by keys to the screen named $1 (title, briefing or fight): F2 on the
# title, Tab to Tamo and space on the selection, Ctrl+B on the briefing, Tab to Fight and space
# on the challenge.
walk_to() {
    start_game
    step "title screen"
    expect_screen "Sky Lantern Second Legend"
    [[ $1 == title ]] && return
    type_keys -k F2
    step "selection screen after F2"
    expect_screen "Pick your Character"
    type_keys -k Tab -k space
    step "briefing screen after Tab and space on Tamo"
    expect_screen "Tamo"
    [[ $1 == briefing ]] && return
    type_keys -M ctrl -k b -m ctrl
    step "challenge screen after Ctrl+B"
    expect_screen "Surprise"
    type_keys -k Tab -k space
    step "fight screen after Tab and space on Fight"
    expect_screen "Sky Lantern"
}

# ---- the run

for tool in sway swaymsg wtype grim jq convert setpriv; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps brings it)"
done
[[ -x $1 ]] || fail "no game executable at $1"
start_sway "$1"

walk_to fight
shoot_window "$WORK/before.png"
before=$(region_print "$WORK/before.png" "${START_BUTTON[@]}")
type_keys -k Tab -k Return
step "START, through Tab and Enter"
deadline=$((SECONDS + WAIT_SECONDS))
while shoot_window "$WORK/fight.png" &&
    [[ $(region_print "$WORK/fight.png" "${START_BUTTON[@]}") == "$before" ]]; do
    ((SECONDS < deadline)) || fail "the START button did not give way to Restart"
    sleep 0.2
done

step "pausing the walk-up with P"
# The arena's inside, where Korvax walks up from the left for nine seconds after START.
ARENA=(2 2 389 197)
type_keys -k p
shoot_window "$WORK/paused.png"
paused=$(region_print "$WORK/paused.png" "${ARENA[@]}")
sleep 1
shoot_window "$WORK/still-paused.png"
[[ $(region_print "$WORK/still-paused.png" "${ARENA[@]}") == "$paused" ]] ||
    fail "the arena moved while the fight was paused"
type_keys -k p
deadline=$((SECONDS + WAIT_SECONDS))
while shoot_window "$WORK/resumed.png" &&
    [[ $(region_print "$WORK/resumed.png" "${ARENA[@]}") == "$paused" ]]; do
    ((SECONDS < deadline)) || fail "the arena stood still after P resumed the fight"
    sleep 0.2
done

step "playing the match"
type_keys -k Left -s 250 -k Left -s 250 -k space -s 250 -k b -s 250 -k v -s 250 -k Up -s 250 \
    -k Down -s 250 -k n -s 250 -k space
expect_screen "Sky Lantern"
shoot_window "$ARTIFACTS/fight-wayland.png"

step "the tiled fight window: everything where the layout puts it, plain black beyond"
read -r _ _ width height <<<"$CLIENT"
((width > FIGHT_WIDTH && height > FIGHT_HEIGHT)) ||
    fail "the tile is ${width}x${height}, no larger than the fight screen"
[[ $(colour_at "$ARTIFACTS/fight-wayland.png" 0 0) == 808080 ]] ||
    fail "the arena's border does not start at the client area's corner"
[[ $(colour_at "$ARTIFACTS/fight-wayland.png" $((FIGHT_WIDTH - 1)) 0) == FFFFFF ]] ||
    fail "the arena's border does not end at the fight screen's right edge"
right=$(colours_in "$ARTIFACTS/fight-wayland.png" "$FIGHT_WIDTH" 0 $((width - FIGHT_WIDTH)) "$height")
below=$(colours_in "$ARTIFACTS/fight-wayland.png" 0 "$FIGHT_HEIGHT" "$FIGHT_WIDTH" $((height - FIGHT_HEIGHT)))
[[ $right == 000000 && $below == 000000 ]] ||
    fail "the uncovered area is not plain black: right of it $right, below it $below"

step "closing the fight window as its close box does"
in_session swaymsg kill >/dev/null || fail "swaymsg could not close the window"
expect_clean_exit 10

walk_to title
expect_app_id_of_desktop_entry "Sky Lantern Second Legend"
step "Del on the title screen"
type_keys -k Delete
expect_clean_exit 10

walk_to briefing
step "Del on the briefing screen"
type_keys -k Delete
expect_clean_exit 10

step "a compositor that takes the connection but never answers"
kill -STOP "$SWAY_PID"
session_command "$GAME"
status=0
timeout 30 "${SESSION_COMMAND[@]}" >/dev/null 2>"$WORK/game.err" || status=$?
kill -CONT "$SWAY_PID"
((status == 1)) || fail "exit status $status, expected 1"
if [[ $(wc -l <"$WORK/game.err") != 1 ]] ||
    ! grep -q "^skylantern: no display: .* does not answer" "$WORK/game.err"; then
    fail "expected one line saying that the display does not answer"
fi

echo "[wayland] passed"
