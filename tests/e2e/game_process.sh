# The game's process, for the end-to-end scripts that source this file. GAME_PID is the running
# game's process id (empty once it has ended), GAME_STATUS its exit status once it has ended;
# `fail` is the sourcing script's own.

# True while the game runs; once it has ended, reaps it and sets GAME_STATUS.
game_running() {
    [[ -n $GAME_PID ]] || return 1
    local state
    state=$(awk '{ print $3 }' "/proc/$GAME_PID/stat" 2>/dev/null)
    if [[ -n $state && $state != Z ]]; then
        return 0
    fi
    wait "$GAME_PID"
    GAME_STATUS=$?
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
