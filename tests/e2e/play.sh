#!/usr/bin/env bash
# Plays Sky Lantern end to end the way a person would: the real executable on a private Xvfb,
# driven with real clicks and key presses through xdotool, checked by which windows are mapped
# and by how the game exits.
#
#   play.sh GAME CLOSE_WINDOW ARTIFACT_DIR SCENARIO
#
# GAME          the skylantern executable
# CLOSE_WINDOW  the helper that sends a window the close box's WM_DELETE_WINDOW
# ARTIFACT_DIR  where screenshots are kept (created when missing)
# SCENARIO      walk-and-fight | end-commands | no-display | command-line | window-sizes |
#               screen-scale | recipe | practice-slow | practice-steps
#
# Every failure names its scenario and step, lists the visible windows and keeps a screenshot
# as ARTIFACT_DIR/failure-SCENARIO.png.
set -euo pipefail
# shellcheck source=game_process.sh
source "$(dirname "$0")/game_process.sh"

if [[ $# -ne 4 ]]; then
    echo "usage: $0 GAME CLOSE_WINDOW ARTIFACT_DIR SCENARIO" >&2
    exit 2
fi
GAME=$1
CLOSE_WINDOW=$2
ARTIFACTS=$3
SCENARIO=$4
RUN=$SCENARIO
# Qt names the windows' instance, and the kernel the process, after the executable.
GAME_NAME=$(basename "$GAME")
# The game's desktop entry, which its windows must match.
DESKTOP_ENTRY=$(echo "$(dirname "$0")"/../../packaging/*.desktop)

WAIT_SECONDS=15 # for anything the game has to do in response to input, on a loaded machine
STEP="setting up"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/skylantern-e2e.XXXXXX")
XVFB_PID=""
GAME_PID=""
GAME_ARGS=() # the game's command line
GAME_SESSION=(XDG_RUNTIME_DIR="$WORK/runtime") # the session's own variables
LEFTOVER_PIDS=""
DISPLAY_NAME=""
mkdir -p "$ARTIFACTS"
rm -f "$ARTIFACTS/failure-$SCENARIO.png"

# ImageMagick's convert: an earlier `convert` on PATH may be something else.
CONVERT=/usr/bin/convert
if ! "$CONVERT" -version 2>/dev/null | grep -q ImageMagick; then
    CONVERT=$(command -v convert-im6 || true)
fi

cleanup() {
    if [[ -n $GAME_PID ]] && kill -0 "$GAME_PID" 2>/dev/null; then
        kill -KILL "$GAME_PID" 2>/dev/null || true
        wait "$GAME_PID" 2>/dev/null || true
    fi
    local pid
    for pid in $LEFTOVER_PIDS; do
        kill -KILL "$pid" 2>/dev/null || true
    done
    stop_x
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'echo "play.sh: interrupted during [$SCENARIO] $STEP" >&2; exit 130' INT TERM

# Steps are named after the case they belong to when a scenario plays several games.
CASE=""
step() {
    STEP="${CASE:+$CASE: }$1"
    echo "[$SCENARIO] $STEP"
}

# ---- looking at the screen

# The game's mapped windows, one "id title" per line.
game_windows() {
    local id
    for id in $(xdotool search --onlyvisible --classname "^${GAME_NAME}\$" 2>/dev/null); do
        printf '%s %s\n' "$id" "$(xdotool getwindowname "$id" 2>/dev/null)"
    done
}

visible_titles() {
    game_windows | cut -d' ' -f2- | sed 's/.*/"&"/' | paste -sd, -
}

# Prints the id of the mapped game window titled exactly $1; fails when there is none.
window_titled() {
    # awk reads every line: leaving early would break the pipe under pipefail.
    game_windows | awk -v title="$1" '
        { id = $1; sub(/^[^ ]+ /, "") }
        $0 == title && !found { print id; found = 1 }
        END { exit !found }'
}

snap_root() {
    [[ -n $CONVERT && -n $DISPLAY_NAME ]] || return 0
    xwd -root -silent 2>/dev/null | "$CONVERT" xwd:- "$1" 2>/dev/null
}

# What `fail` asks of this script (game_process.sh).
display_up() { [[ -n $DISPLAY_NAME ]]; }
wake_display() { kill -CONT "$XVFB_PID" 2>/dev/null || true; } # a scenario may have stopped it
screenshot() { snap_root "$1"; }

# Waits until the window titled $1 is mapped and sets WID to it.
wait_visible() {
    local deadline=$((SECONDS + WAIT_SECONDS))
    until WID=$(window_titled "$1"); do
        ((SECONDS < deadline)) || fail "window \"$1\" did not appear within ${WAIT_SECONDS}s"
        game_running || fail "the game ended (status $GAME_STATUS) instead of showing \"$1\""
        sleep 0.1
    done
}

wait_hidden() {
    local deadline=$((SECONDS + WAIT_SECONDS))
    while window_titled "$1" >/dev/null; do
        ((SECONDS < deadline)) || fail "window \"$1\" is still visible after ${WAIT_SECONDS}s"
        sleep 0.1
    done
}

# Moving on: $2 shows up, $1 goes away, and nothing else of the game is on screen.
expect_screen_change() {
    wait_visible "$2"
    [[ -z $1 ]] || wait_hidden "$1"
    local titles
    titles=$(visible_titles)
    [[ $titles == "\"$2\"" ]] || fail "expected only \"$2\" on screen, but see: $titles"
}

# Checks the client area of window WID is $2 x $3 pixels, below a menu bar when $4 is "menu",
# and sets MENU_HEIGHT (0 without one) for client-area coordinates.
expect_client_size() {
    # shellcheck disable=SC2034 # all of them are set by getwindowgeometry --shell
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    ((WIDTH == $2)) || fail "window is $WIDTH px wide, the client area should be $2"
    MENU_HEIGHT=$((HEIGHT - $3))
    if [[ $4 == menu ]]; then
        ((MENU_HEIGHT >= 12 && MENU_HEIGHT <= 40)) ||
            fail "window is $HEIGHT px high: no room for a menu bar over a $3 px client area"
    else
        ((MENU_HEIGHT == 0)) || fail "window is $HEIGHT px high, the client area should be $3"
    fi
}

# Keeps a picture of window $1 once it has finished drawing (two grabs alike) as $2.
keep_window_shot() {
    [[ -n $CONVERT ]] || fail "ImageMagick's convert is missing"
    local previous="" current deadline=$((SECONDS + 5))
    while ((SECONDS < deadline)); do
        xwd -id "$1" -silent >"$WORK/grab.xwd" 2>/dev/null || fail "cannot grab window $1"
        current=$(md5sum <"$WORK/grab.xwd")
        [[ $current == "$previous" ]] && break
        previous=$current
        sleep 0.2
    done
    "$CONVERT" xwd:"$WORK/grab.xwd" "$2" || fail "cannot write $2"
}

# A fingerprint of the client-area rectangle $2..$5 (x y w h) of window $1.
region_print() {
    xwd -id "$1" -silent 2>/dev/null |
        "$CONVERT" xwd:- -crop "${4}x${5}+${2}+${3}" +repage rgb:- 2>/dev/null | md5sum
}

# A dock or task bar matches window $1 to the game's desktop entry by its X class, the entry's
# StartupWMClass, and shows the entry's icon for it: some of the sizes it is drawn in, the 16
# pixels of a task bar among them.
expect_window_matches_desktop_entry() {
    local class sizes drawn size
    class=$(sed -n 's/^StartupWMClass=//p' "$DESKTOP_ENTRY")
    [[ -n $class ]] || fail "$DESKTOP_ENTRY has no StartupWMClass"
    [[ $(xprop -id "$1" WM_CLASS) == "WM_CLASS(STRING) = \"$GAME_NAME\", \"$class\"" ]] ||
        fail "the window's class is not the desktop entry's $class: $(xprop -id "$1" WM_CLASS)"
    sizes=$(xprop -id "$1" -len 4000000 _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' |
        sed 's/Icon (\([0-9]*\) x \([0-9]*\))/\1x\2/' | sort -n | paste -sd' ')
    drawn=" $(find "$(dirname "$DESKTOP_ENTRY")/icons" -name '*.png' |
        sed 's/.*-\([0-9]*\)\.png$/\1x\1/' | paste -sd' ') "
    [[ " $sizes " == *" 16x16 "* ]] || fail "the window's icon has no 16-pixel size: '$sizes'"
    for size in $sizes; do
        [[ $drawn == *" $size "* ]] ||
            fail "the window's icon comes in $size, which the desktop entry's is not drawn in"
    done
}

# ---- input

focus() {
    timeout "$WAIT_SECONDS" xdotool windowfocus --sync "$1" ||
        fail "could not give window $1 the input focus"
}

# Clicks the client-area point $2,$3 of window $1.
click() {
    xdotool mousemove --sync --window "$1" "$2" $(($3 + MENU_HEIGHT)) click 1 ||
        fail "xdotool could not click at $2,$3"
}

press() {
    xdotool key "$@" || fail "xdotool could not press $*"
}

park_pointer() { xdotool mousemove --sync 1020 760; }

# ---- the X server and the game

# Ends the scenario's X server, woken first in case the scenario stopped it.
stop_x() {
    [[ -n $XVFB_PID ]] || return 0
    kill "$XVFB_PID" 2>/dev/null || true
    kill -CONT "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
}

# Starts a private Xvfb, its screen $1 (WIDTHxHEIGHT) or 1024x768, in place of any the scenario
# started before. The display file is emptied first, so that the number read is the new
# server's and never the one before.
start_x() {
    step "starting Xvfb"
    stop_x
    : >"$WORK/display"
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp -noreset \
        3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local deadline=$((SECONDS + 20))
    until grep -q '^[0-9][0-9]*$' "$WORK/display" 2>/dev/null; do
        kill -0 "$XVFB_PID" 2>/dev/null || { cat "$WORK/xvfb.log" >&2; fail "Xvfb exited"; }
        ((SECONDS < deadline)) || fail "Xvfb did not report its display within 20s"
        sleep 0.1
    done
    DISPLAY_NAME=":$(head -n1 "$WORK/display")"
    export DISPLAY=$DISPLAY_NAME
    mkdir -p -m 700 "$WORK/runtime"
}

# Every run records its replay in the scenario's own folder, gone with it.
start_game() {
    rm -f "$WORK/game.out" "$WORK/game.err"
    GAME_STATUS=""
    env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR XDG_STATE_HOME="$WORK/state" \
        "${GAME_SESSION[@]}" \
        DISPLAY="$DISPLAY_NAME" "$GAME" "${GAME_ARGS[@]}" >"$WORK/game.out" 2>"$WORK/game.err" &
    GAME_PID=$!
}


# The game must end by itself within $1 seconds with status 0, leaving no process behind.
expect_clean_exit() {
    expect_exit_status_zero "$1"
    local environ pid
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        [[ $(cat "/proc/$pid/comm" 2>/dev/null) == "${GAME_NAME:0:15}" ]] || continue
        tr '\0' '\n' <"$environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY_NAME" &&
            LEFTOVER_PIDS+=" $pid"
    done
    [[ -z $LEFTOVER_PIDS ]] ||
        fail "$GAME_NAME processes are left on $DISPLAY_NAME:$LEFTOVER_PIDS"
}

# Starts the game and walks from the title screen to the screen named $1 (title, selection,
# briefing, challenge or fight) the way a player does: F2 on the title, a click on Tamo, Ctrl+B
# on the briefing, a click on Fight. Checks each screen's size on the way and, with $2 = keep,
# keeps a picture of each screen it passes. Leaves WID and MENU_HEIGHT for the last screen.
walk_to() {
    local target=$1 keep=${2:-}
    start_game

    step "title screen"
    expect_screen_change "" "Sky Lantern Second Legend"
    expect_client_size "$WID" 486 417 menu
    [[ -z $keep ]] || keep_window_shot "$WID" "$ARTIFACTS/main.png"
    [[ $target == title ]] && return
    focus "$WID"
    press F2

    step "selection screen after F2"
    expect_screen_change "Sky Lantern Second Legend" "Pick your Character"
    expect_client_size "$WID" 478 286 menu
    [[ -z $keep ]] || keep_window_shot "$WID" "$ARTIFACTS/char.png"
    [[ $target == selection ]] && return
    focus "$WID"
    click "$WID" 100 256 # Tamo

    step "briefing screen after clicking Tamo"
    expect_screen_change "Pick your Character" "Tamo"
    expect_client_size "$WID" 403 288 menu
    [[ -z $keep ]] || keep_window_shot "$WID" "$ARTIFACTS/Tamo.png"
    [[ $target == briefing ]] && return
    focus "$WID"
    press ctrl+b

    step "challenge screen after Ctrl+B"
    expect_screen_change "Tamo" "Surprise"
    expect_client_size "$WID" 329 307 plain
    [[ -z $keep ]] || keep_window_shot "$WID" "$ARTIFACTS/Surprise.png"
    [[ $target == challenge ]] && return
    focus "$WID"
    click "$WID" 256 260 # Fight

    step "fight screen after clicking Fight"
    expect_screen_change "Surprise" "Sky Lantern"
    expect_client_size "$WID" 393 250 plain
}

# ---- scenarios

walk_and_fight() {
    start_x
    walk_to fight keep
    local fight=$WID
    expect_window_matches_desktop_entry "$fight"
    focus "$fight"
    park_pointer
    sleep 0.3
    local before after deadline
    before=$(region_print "$fight" 152 224 97 25)

    step "clicking START"
    click "$fight" 200 236
    park_pointer
    deadline=$((SECONDS + WAIT_SECONDS))
    while after=$(region_print "$fight" 152 224 97 25) && [[ $after == "$before" ]]; do
        ((SECONDS < deadline)) || fail "the START button did not give way to Restart"
        sleep 0.1
    done

    step "watching the opponent walk up with no key pressed"
    # The arena's inside: the opponent starts at its left, 8 pixels in, and walks 12 pixels
    # in each 0.4 s approach.
    local arena_before arena_after
    arena_before=$(region_print "$fight" 2 2 389 197)
    deadline=$((SECONDS + WAIT_SECONDS))
    while arena_after=$(region_print "$fight" 2 2 389 197) && [[ $arena_after == "$arena_before" ]]; do
        ((SECONDS < deadline)) || fail "nothing moved in the arena ${WAIT_SECONDS}s after START"
        sleep 0.2
    done

    step "playing the match"
    local keys=(Left Left Left space b v Up Down Right n space Left v)
    local key
    for key in "${keys[@]}"; do
        press "$key"
        sleep 0.25
        game_running || fail "the game ended (status $GAME_STATUS) after the key $key"
    done
    keep_window_shot "$fight" "$ARTIFACTS/fight-mid-match.png"
    local titles
    titles=$(visible_titles)
    [[ $titles == '"Sky Lantern"' ]] || fail "the match left the fight screen: $titles"
    [[ $(region_print "$fight" 152 224 97 25) != "$before" ]] ||
        fail "START is back: a key stopped the match"

    step "closing the fight window with its close box"
    "$CLOSE_WINDOW" "$fight" || fail "the close-box helper failed"
    expect_clean_exit 10
}

# ---- the trick that wins, as the README teaches it

# Where START and Restart take each other's place, and Continue in the arena, in the fight
# screen's client area.
START_OR_RESTART=(200 236)
CONTINUE=(198 178)

# Walks to the fight and points at START, with the panel beside it when $1 is "panel".
ready_to_fight() {
    start_x
    walk_to fight
    FIGHT=$WID
    focus "$FIGHT"
    xdotool mousemove --sync --window "$FIGHT" "${START_OR_RESTART[@]}" ||
        fail "xdotool could not point at START"
    if [[ ${1:-} == panel ]]; then
        press F3
        wait_visible "Sky Lantern practice"
    fi
}

# Plays the moves, xdotool commands, in one xdotool run, so that its own sleeps time them to the
# millisecond from the moment each key or click reaches the game. A click is a press and its
# release at once (--delay 0): a plain click waits another 100 ms after itself.
play_moves() {
    step "$1"
    shift
    xdotool "$@" || fail "xdotool could not play the moves"
}

# Tamo has won: any key brings up Continue, which leads to the closing screen. $1, when given,
# keeps a picture of the win first, the panel beside the fight included.
expect_hero_win() {
    step "Tamo has won: a key brings up Continue, and Continue the closing screen"
    sleep 1
    if [[ -n ${1:-} ]]; then
        snap_root "$WORK/root.png" && "$CONVERT" "$WORK/root.png" -crop 670x250+0+0 +repage "$1" ||
            fail "cannot keep the picture of the win"
    fi
    press z
    sleep 0.5
    click "$FIGHT" "${CONTINUE[@]}"
    wait_visible " Sorry"
}

# At full speed: START; Korvax walks up; space 8.9 s later, while he is still stepping in;
# Restart 125 ms after the space press, once his hurt frames have begun; START 230 ms after it.
recipe() {
    ready_to_fight
    play_moves "the recipe at full speed" click --delay 0 1 sleep 8.9 key --delay 0 space \
        sleep 0.125 click --delay 0 1 sleep 0.105 click --delay 0 1
    expect_hero_win
}

# At a person's pace, no two moves closer than 0.15 s: START; three times - as Korvax comes near,
# so that the game runs at 1/8 from 8.51 s of game time on; space at 8.9 s of game time, 3.1 s
# on the wall after the last -; Restart 125 ms of game time after it (1 s on the wall), START
# 230 ms after it (1.84 s), then full speed again.
practice_slow() {
    ready_to_fight panel
    play_moves "the recipe at 1/8 of full speed" click --delay 0 1 sleep 8.4 key minus \
        sleep 0.15 key minus sleep 0.15 key minus sleep 3.1 key space \
        sleep 1.0 click --delay 0 1 sleep 0.84 click --delay 0 1 \
        sleep 0.5 key plus sleep 0.15 key plus sleep 0.15 key plus
    expect_hero_win "$ARTIFACTS/practice-win.png"
}

# Paused just before the punch: space, two frame steps (the punch lands and the hurt frames
# begin), Restart, thirty steps of a millisecond, START, and play on.
practice_steps() {
    ready_to_fight panel
    local steps=() millisecond
    for ((millisecond = 0; millisecond < 30; millisecond++)); do
        steps+=(sleep 0.15 key shift+s)
    done
    play_moves "the recipe with pause and frame steps" click --delay 0 1 sleep 8.9 key p \
        sleep 0.2 key space sleep 0.2 key s sleep 0.2 key s sleep 0.2 click --delay 0 1 \
        "${steps[@]}" sleep 0.2 click --delay 0 1 sleep 0.2 key p
    expect_hero_win "$ARTIFACTS/practice-steps-win.png"
}

# The replay a run leaves: a short match played and closed, its replay verified with no window
# and played back in the windows; then a run killed in the middle of its match, whose replay
# plays up to its last whole line.
replays() {
    local folder=$WORK/state/skylantern/replays
    ready_to_fight
    play_moves "a short match" click --delay 0 1 sleep 1.5 key space sleep 0.4 key Left \
        sleep 0.3 key v sleep 0.3 key b sleep 0.6
    step "closing the fight window with its close box"
    "$CLOSE_WINDOW" "$FIGHT" || fail "the close-box helper failed"
    expect_clean_exit 10

    step "the replay the game wrote"
    [[ $(stat -c %a "$folder") == 700 ]] || fail "$folder is not private to the player"
    local written=("$folder"/*.replay)
    ((${#written[@]} == 1)) || fail "expected one replay, found: ${written[*]}"
    local match=${written[0]}
    expect_replay_matches "$match"

    step "playing it back in the windows"
    GAME_ARGS=(--replay "$match")
    start_game
    expect_clean_exit 60
    [[ $(cat "$WORK/game.out") == "$(cat "$WORK/verify.out")" ]] ||
        fail "--replay said '$(cat "$WORK/game.out")', --verify '$(cat "$WORK/verify.out")'"

    step "a run killed in the middle of its match"
    GAME_ARGS=()
    ready_to_fight
    play_moves "START, and a punch" click --delay 0 1 sleep 2.2 key space sleep 0.3
    kill -KILL "$GAME_PID"
    wait "$GAME_PID" 2>/dev/null || true
    GAME_PID=""
    local killed="" each
    for each in "$folder"/*.replay; do
        [[ $each == "$match" ]] || killed=$each
    done
    [[ -n $killed ]] || fail "the killed run left no replay of its own"
    expect_replay_matches "$killed"
}

# Paused in the middle of Korvax's walk, R goes back a second and Shift+R a frame: the fight's
# window stands where it stood, the game plays on from there when resumed, and its replay,
# marked where it went back, verifies. Keeps a picture of the fight after the rewinds.
rewind() {
    local folder=$WORK/state/skylantern/replays
    ready_to_fight
    local before
    before=$(xdotool getwindowgeometry "$FIGHT" | grep Position)
    play_moves "START, a punch, pause, back a second, back a frame" click --delay 0 1 sleep 2.5 \
        key space sleep 0.6 key p sleep 0.3 key r sleep 0.5 key shift+r sleep 0.5
    step "the fight after the rewinds"
    wait_visible "Sky Lantern"
    FIGHT=$WID
    [[ $(xdotool getwindowgeometry "$FIGHT" | grep Position) == "$before" ]] ||
        fail "the fight's window moved in the rewind"
    keep_window_shot "$FIGHT" "$ARTIFACTS/rewind.png"
    focus "$FIGHT"
    play_moves "resume, and a kick" key p sleep 0.5 key v sleep 0.6
    "$CLOSE_WINDOW" "$FIGHT" || fail "the close-box helper failed"
    expect_clean_exit 10

    step "the replay of the rewound run"
    local written=("$folder"/*.replay)
    ((${#written[@]} == 1)) || fail "expected one replay, found: ${written[*]}"
    [[ $(grep -c ' rewound ' "${written[0]}") == 2 ]] ||
        fail "expected two rewinds marked in the replay: $(cat "${written[0]}")"
    expect_replay_matches "${written[0]}"
}

# The game verifies the replay $1 with no window: status 0 and every checkpoint matched.
expect_replay_matches() {
    "$GAME" --verify "$1" >"$WORK/verify.out" 2>"$WORK/verify.err" ||
        fail "--verify $1: status $?: $(cat "$WORK/verify.out" "$WORK/verify.err")"
    grep -qx 'replay matched [1-9][0-9]* checkpoints' "$WORK/verify.out" ||
        fail "--verify $1 said: $(cat "$WORK/verify.out")"
}

# --demo plays the installed replay of the winning trick at a quarter of full speed, the
# practice panel open beside the fight, and ends by itself once Quit is pressed in it.
demo() {
    start_x
    GAME_ARGS=(--demo)
    start_game
    step "the demo's fight, at a quarter of full speed"
    wait_visible "Sky Lantern"
    wait_visible "Sky Lantern practice"
    # Tamo wins about 10 s of game time into the fight: 40 s on the wall.
    sleep 41
    snap_root "$WORK/root.png" && "$CONVERT" "$WORK/root.png" -crop 670x250+0+0 +repage \
        "$ARTIFACTS/demo-win.png" || fail "cannot keep the picture of the demo's win"
    step "the demo ends by itself"
    expect_clean_exit 30
    grep -qx 'replay matched [1-9][0-9]* checkpoints' "$WORK/game.out" ||
        fail "the demo said: $(cat "$WORK/game.out")"
}

end_commands() {
    start_x

    CASE="Del on the briefing screen"
    walk_to briefing
    step "pressing Del"
    focus "$WID"
    press Delete
    expect_clean_exit 10

    CASE="Game > Exit on the selection screen"
    walk_to selection
    step "choosing Game > Exit with the mouse"
    local screen=$WID
    focus "$screen"
    xdotool mousemove --sync --window "$screen" 20 $((MENU_HEIGHT / 2)) click 1 ||
        fail "xdotool could not click the Game menu"
    local popup="" deadline=$((SECONDS + WAIT_SECONDS))
    until [[ -n $popup ]]; do
        popup=$(game_windows | awk -v screen="$screen" '$1 != screen && !found { print $1; found = 1 }')
        [[ -n $popup ]] && break
        ((SECONDS < deadline)) || fail "the Game menu did not open"
        sleep 0.1
    done
    # shellcheck disable=SC2034 # all of them are set by getwindowgeometry --shell
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$popup")"
    ((Y >= MENU_HEIGHT - 2 && HEIGHT < 60)) ||
        fail "the Game menu is ${WIDTH}x${HEIGHT} at $X,$Y: not a one-item menu under the bar"
    # Its one item: Exit.
    xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1 ||
        fail "xdotool could not click Exit"
    expect_clean_exit 10

    CASE="Del on the title screen"
    walk_to title
    step "pressing Del"
    focus "$WID"
    press Delete
    expect_clean_exit 10
}

# Window sizes: every screen twice as large with --zoom 2, and a window that another client
# stretches as far as X allows shrinks back to its largest size without painting gigabytes.
window_sizes() {
    start_x 1920x1080

    CASE="--zoom 2, in a session without a runtime directory"
    GAME_ARGS=(--zoom 2)
    GAME_SESSION=()
    start_game
    step "title screen"
    expect_screen_change "" "Sky Lantern Second Legend"
    expect_client_size "$WID" 972 834 menu
    keep_window_shot "$WID" "$ARTIFACTS/main-zoom-2.png"
    focus "$WID"
    press F2
    step "selection screen after F2"
    expect_screen_change "Sky Lantern Second Legend" "Pick your Character"
    expect_client_size "$WID" 956 572 menu
    keep_window_shot "$WID" "$ARTIFACTS/char-zoom-2.png"
    step "closing it with its close box"
    "$CLOSE_WINDOW" "$WID" || fail "the close-box helper failed"
    expect_clean_exit 10
    [[ ! -s $WORK/game.err ]] || fail "the game printed Qt's notes on stderr"

    CASE="a window stretched to 32767 pixels a side"
    GAME_ARGS=()
    GAME_SESSION=(XDG_RUNTIME_DIR="$WORK/runtime")
    start_game
    step "title screen"
    expect_screen_change "" "Sky Lantern Second Legend"
    step "stretching it"
    xdotool windowsize "$WID" 32767 32767 || fail "xdotool could not resize the window"
    # shellcheck disable=SC2034 # all of them are set by getwindowgeometry --shell
    local X Y WIDTH HEIGHT SCREEN WINDOW deadline=$((SECONDS + WAIT_SECONDS))
    while eval "$(xdotool getwindowgeometry --shell "$WID")" && ((WIDTH != 8192 || HEIGHT != 8192)); do
        ((SECONDS < deadline)) || fail "the window is ${WIDTH}x${HEIGHT}, not back to 8192x8192"
        sleep 0.2
    done
    sleep 1 # let it paint at that size
    local peak
    peak=$(awk '/^VmHWM:/ { print int($2 / 1024) }' "/proc/$GAME_PID/status")
    echo "  peak memory ${peak} MB"
    ((peak < 512)) || fail "the game took ${peak} MB at its largest size"
    step "pressing Del"
    focus "$WID"
    press Delete
    expect_clean_exit 10
}

# Screen scales: besides QT_SCALE_FACTOR, the desktop may scale each screen by a factor of its own
# (QT_SCREEN_SCALE_FACTORS, its DPI, Qt's rounding of it). A screen at whose scale the game would
# not fit a window of 8192 pixels a side, or would lose pixels, is one line and status 1 as soon
# as the window system has started, before any window shows; a scale that fits opens the windows.
screen_scale() {
    start_x 2560x2048
    # Each case: the environment, "--", and the game's arguments.
    local cases=(
        "QT_SCREEN_SCALE_FACTORS=20 --"
        "QT_SCREEN_SCALE_FACTORS=1000 -- --zoom 4"
        "QT_SCREEN_SCALE_FACTORS=5 -- --zoom 4"
        "QT_SCREEN_SCALE_FACTORS=0.5 --"
        "QT_SCALE_FACTOR=4 QT_SCREEN_SCALE_FACTORS=5 --"
        "QT_ENABLE_HIGHDPI_SCALING=0 QT_SCREEN_SCALE_FACTORS=20 --"
        "QT_FONT_DPI=1600 QT_SCALE_FACTOR_ROUNDING_POLICY=Round --"
    )
    local quickly=10 each started
    for each in "${cases[@]}"; do
        step "$each"
        started=$SECONDS
        # shellcheck disable=SC2086 # a case is a list of words
        expect_refusal 1 "the scale of the screen 'screen' must be from " \
            DISPLAY="$DISPLAY_NAME" XDG_STATE_HOME="$WORK/state" $each
        ((SECONDS - started <= quickly)) || fail "the refusal took $((SECONDS - started)) s"
    done

    CASE="QT_SCREEN_SCALE_FACTORS=2 --zoom 2"
    GAME_ARGS=(--zoom 2)
    GAME_SESSION=(XDG_RUNTIME_DIR="$WORK/runtime" QT_SCREEN_SCALE_FACTORS=2)
    start_game
    step "title screen"
    expect_screen_change "" "Sky Lantern Second Legend"
    # shellcheck disable=SC2034 # all of them are set by getwindowgeometry --shell
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    ((WIDTH == 4 * 486 && HEIGHT > 4 * 417)) ||
        fail "the window is ${WIDTH}x${HEIGHT}, not 4 times the title's 486 x 417 and a menu bar"
    step "pressing Del"
    focus "$WID"
    press Delete
    expect_clean_exit 10
}

# Runs the game with no usable display and the given environment and arguments ("--" between
# them), and expects it to end by itself with status $1 after one line on stderr that begins
# with $2.
expect_refusal() {
    local status=$1 start=$2
    shift 2
    local environment=()
    while [[ $1 != -- ]]; do
        environment+=("$1")
        shift
    done
    shift
    local actual=0 lines
    timeout 30 env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM \
        -u XDG_SESSION_TYPE -u QT_SCALE_FACTOR XDG_RUNTIME_DIR="$WORK/runtime" \
        "${environment[@]}" "$GAME" "$@" >"$WORK/game.out" 2>"$WORK/game.err" || actual=$?
    ((actual == status)) || fail "exit status $actual, expected $status: $(cat "$WORK/game.err")"
    lines=$(wc -l <"$WORK/game.err")
    ((lines == 1)) || fail "stderr has $lines lines, expected one: $(cat "$WORK/game.err")"
    grep -q "^skylantern: $start" "$WORK/game.err" ||
        fail "stderr does not begin with 'skylantern: $start': $(cat "$WORK/game.err")"
}

no_display() {
    mkdir -p -m 700 "$WORK/runtime"
    # How DISPLAY can be wrong: missing, empty, or naming a server that is not there.
    local unused=1999
    while [[ -e /tmp/.X$unused-lock || -e /tmp/.X11-unix/X$unused ]]; do
        unused=$((unused + 1))
    done
    step "DISPLAY unset"
    expect_refusal 1 "no display: DISPLAY is not set" --
    step "DISPLAY empty"
    expect_refusal 1 "no display: DISPLAY is not set" DISPLAY= --
    step "DISPLAY :$unused, where no server is"
    expect_refusal 1 "no display: cannot open the X display :$unused" DISPLAY=":$unused" --

    # However QT_QPA_PLATFORM asks for a window system that is not there, the answer is one line,
    # never Qt's abort.
    local platform
    for platform in "" XCB wayland "wayland;xcb" offscreen-missing; do
        step "QT_QPA_PLATFORM=\"$platform\" and no display"
        expect_refusal 1 "no display: " QT_QPA_PLATFORM="$platform" --
    done
    # Nor does a platform that is no desktop open anything: no framebuffer, no VNC server, no
    # invisible window, even with an X display there.
    for platform in linuxfb eglfs minimalegl offscreen minimal vkkhrdisplay vnc; do
        step "QT_QPA_PLATFORM=$platform"
        expect_refusal 1 "no display: the game opens its windows on X (xcb) and Wayland" \
            QT_QPA_PLATFORM="$platform" DISPLAY=:0 --
    done
    step "a Wayland session without a compositor"
    expect_refusal 1 "no display: cannot connect to the Wayland display skylantern-none" \
        XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=skylantern-none --

    step "an X server that takes the connection but never answers"
    start_x
    kill -STOP "$XVFB_PID"
    expect_refusal 1 "no display: the X display $DISPLAY_NAME does not answer" \
        DISPLAY="$DISPLAY_NAME" --
    kill -CONT "$XVFB_PID"

    # A scale factor at which a screen would not fit a window, or would lose pixels, is refused
    # before the display is looked at.
    local factor
    for factor in 0 1e-9 8000 1e308 abc; do
        step "a scale factor of $factor"
        expect_refusal 1 "QT_SCALE_FACTOR must be a number from 1 to 16.85, not '$factor'" \
            QT_SCALE_FACTOR="$factor" --
    done
    step "a scale factor of 5 at zoom 4"
    expect_refusal 1 "QT_SCALE_FACTOR must be a number from 0.25 to 4.21 at zoom 4, not '5'" \
        QT_SCALE_FACTOR=5 -- --zoom 4
    rm -f "$WORK/game.err"
}

# The command line needs no display: help, version, and a one-line refusal of a mistake.
command_line() {
    local option
    for option in --help --version; do
        step "$option without a display"
        env -u DISPLAY -u WAYLAND_DISPLAY "$GAME" "$option" >"$WORK/game.out" 2>"$WORK/game.err" ||
            fail "exit status $?, expected 0: $(cat "$WORK/game.err")"
        [[ ! -s $WORK/game.err ]] || fail "stderr is not empty: $(cat "$WORK/game.err")"
    done
    grep -q '^skylantern [0-9]' "$WORK/game.out" || fail "no version: $(cat "$WORK/game.out")"
    step "an unknown option"
    expect_refusal 2 "Unknown option 'mystery'" -- --mystery
    step "a negative zoom"
    expect_refusal 2 "--zoom: " -- --zoom -2
    step "two replays to play"
    expect_refusal 2 "--verify and --replay cannot be given together" -- --verify a --replay b
    rm -f "$WORK/game.err"
}

for tool in Xvfb xdotool xwd xprop timeout; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps brings it)"
done
[[ -x $GAME ]] || fail "no game executable at $GAME"
[[ -x $CLOSE_WINDOW ]] || fail "no close-box helper at $CLOSE_WINDOW"

case $SCENARIO in
walk-and-fight) walk_and_fight ;;
end-commands) end_commands ;;
no-display) no_display ;;
command-line) command_line ;;
window-sizes) window_sizes ;;
screen-scale) screen_scale ;;
recipe) recipe ;;
practice-slow) practice_slow ;;
practice-steps) practice_steps ;;
replays) replays ;;
rewind) rewind ;;
demo) demo ;;
*)
    echo "play.sh: unknown scenario $SCENARIO" >&2
    exit 2
    ;;
esac
echo "[$SCENARIO] passed"
