# What the end-to-end scripts that source this file share: how a run fails, and the game's
# process. GAME_PID is the running game's process id (empty once it has ended), GAME_STATUS its
# exit status once it has ended.
#
# The sourcing script sets RUN (the run's name in messages), STEP (what it is doing), ARTIFACTS
# and WORK (where the game's stderr goes, as game.err), and defines display_up (whether its
# display server is up), wake_display (lets a server it has stopped run again), visible_titles
# (the game's windows) and screenshot FILE.

# Ends the run: names it and its step, lists the game's windows and keeps a screenshot as
# ARTIFACTS/failure-RUN.png while the display is up, and shows what the game wrote on stderr.
fail() {
    echo "FAIL [$RUN] $STEP: $*" >&2
    if display_up; then
        wake_display
        echo "  the game's windows: $(visible_titles)" >&2
        if screenshot "$ARTIFACTS/failure-$RUN.png"; then
            echo "  screenshot: $ARTIFACTS/failure-$RUN.png" >&2
        fi
    fi
    if [[ -s $WORK/game.err ]]; then
        echo "  the game's stderr:" >&2
        sed 's/^/    /' "$WORK/game.err" >&2
    fi
    exit 1
}

# True while the game runs; once it has ended, reaps it and sets GAME_STATUS.
game_running() {
    [[ -n $GAME_PID ]] || return 1
    local state
    state=$(awk '{ print $3 }' "/proc/$GAME_PID/stat" 2>/dev/null)
    if [[ -n $state && $state != Z ]]; then
        return 0
    fi
    GAME_STATUS=0
    wait "$GAME_PID" || GAME_STATUS=$?
    GAME_PID=""
    return 1
}

# The game must end by itself within $1 seconds, with status 0.
expect_exit_status_zero() {
    local deadline=$((SECONDS + $1))
    while game_running; do
        ((SECONDS < deadline)) || fail "the game is still running ${1}s later"
        sleep 0.1
    done
    ((GAME_STATUS == 0)) || fail "the game exited with status $GAME_STATUS, expected 0"
}
