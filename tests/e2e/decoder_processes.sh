#!/usr/bin/env bash
# The sketch's decoder process (its child named ribbons) and the decoding
# child it forks for the photo, signalled from outside while they decode a
# sound photo that takes far longer than the decoder may spend (a
# progressive JPEG of 60,000 scans):
# - the decoder process killed, then the sketch killed: a few seconds later
#   no process the sketch started is left, under the sketch or under init;
# - the decoder process stopped: its decoding child still ends at the
#   processor-time bound, watched or not (or, on a machine too busy to give
#   it that much in time, when the sketch drops its decoder process at the
#   clock's bound); the decoder process let go on, the
#   sketch runs on without ribbons, ends with status 0 on Esc and leaves
#   nothing behind;
# - the decoder process killed: the sketch does not decode the photo a second
#   time but shows its first frame at once, with its one warning and no
#   ribbons after a drag, ends with status 0 on Esc and leaves nothing behind.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_begin

[ -x "${RIBBONS_HOSTILE_PHOTOS:-}" ] || e2e_fail "RIBBONS_HOSTILE_PHOTOS (make_hostile_photos) is not set"

# The decoder's bounds (kit::kDecodeBounds): processor time, and the clock.
DECODE_PROCESSOR_MS=30000
DECODE_CLOCK_MS=120000
# How far past its processor-time bound a decoding child may get before it
# is ended: the kernel counts its limit in whole seconds.
OVERRUN_MS=2000
# How far short of the bound the processor time that /proc shows may be when
# the kernel ends the child there: on a busy machine its account runs ahead
# of /proc's (seen: 28.1 s shown at the 30 s limit). The photo takes more
# than twice the bound, so no end in this window is its own.
UNDERRUN_MS=5000
# How long the stopped row waits on the clock for the decoding child to end:
# on a busy machine the bound's processor time takes longer on the clock.
CHILD_CLOCK_LIMIT_MS=$((DECODE_CLOCK_MS + 3 * DECODE_PROCESSOR_MS))
# With its decoder process gone the sketch must not spend another decode on
# the photo: its first frame comes well within one processor-time bound.
RUNS_ON_LIMIT_MS=$((DECODE_PROCESSOR_MS / 2))
# How long the processes the sketch started may take to be gone.
GONE_LIMIT_MS=5000

warning="OF_WARNING: Mode9: could not load the photo data/photos/0.png; no ribbons will be drawn"
CLOCK_TICKS=$(getconf CLK_TCK)

photos=$E2E_TMP/photos
mkdir -p "$photos"
"$RIBBONS_HOSTILE_PHOTOS" "$photos"
photo=$photos/slow-scans.jpg
[ -s "$photo" ] || e2e_fail "make_hostile_photos wrote no slow-scans.jpg"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# proc_info PID: prints "STATE PARENT CPU_MS START" of the process PID (its
# state letter, its parent, the processor time it has used and the time it
# started, which tells it from a later process given the same id); status 1
# once it is gone.
proc_info() {
    local text
    { read -r text <"/proc/$1/stat"; } 2>/dev/null || return 1
    [ -n "$text" ] || return 1
    text=${text##*) }
    local state parent utime stime start
    # shellcheck disable=SC2034
    read -r state parent _ _ _ _ _ _ _ _ _ utime stime _ _ _ _ _ _ start _ <<<"$text"
    echo "$state $parent $(((utime + stime) * 1000 / CLOCK_TICKS)) $start"
}

# Every process the sketch started, and every one those started, as far as
# they have been seen: id -> start time.
declare -A SEEN=()

# True while the process PID seen by track is running (a zombie has ended).
tracked_alive() {
    local info state start
    info=$(proc_info "$1") || return 1
    read -r state _ _ start <<<"$info"
    [ "$start" = "${SEEN[$1]}" ] && [ "$state" != Z ] && [ "$state" != X ]
}

# Adds the processes below the sketch, and below any seen before (one that
# lost its parent lives on under another), to SEEN.
track() {
    local queue=() pid child info
    [ -z "$RIBBONS_PID" ] || queue+=("$RIBBONS_PID")
    for pid in "${!SEEN[@]}"; do
        tracked_alive "$pid" && queue+=("$pid")
    done
    while [ ${#queue[@]} -gt 0 ]; do
        pid=${queue[0]}
        queue=("${queue[@]:1}")
        for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do
            [ -z "${SEEN[$child]:-}" ] || continue
            info=$(proc_info "$child") || continue
            SEEN[$child]=${info##* }
            queue+=("$child")
        done
    done
}

# The processes the sketch started that are still running, one line each.
left_running() {
    local pid info state parent cpu
    for pid in "${!SEEN[@]}"; do
        if tracked_alive "$pid"; then
            info=$(proc_info "$pid") || continue
            read -r state parent cpu _ <<<"$info"
            echo "pid $pid ($(cat "/proc/$pid/comm" 2>/dev/null)), state $state, parent $parent, $cpu ms of processor time"
        fi
    done
}

# At the end, pass or fail: none of them outlives the script. The sketch is
# stopped first, so that it forks nothing more, and killed last, so that it
# cannot see its decoder process killed and decode by itself.
end_tracked() {
    local pid
    [ -z "$RIBBONS_PID" ] || kill -STOP "$RIBBONS_PID" 2>/dev/null || true
    track
    for pid in "${!SEEN[@]}"; do
        if tracked_alive "$pid"; then
            kill -KILL "$pid" 2>/dev/null || true
        fi
    done
    if [ -n "$RIBBONS_PID" ]; then
        kill -KILL "$RIBBONS_PID" 2>/dev/null || true
        wait "$RIBBONS_PID" 2>/dev/null || true
        RIBBONS_PID=""
    fi
}
E2E_AT_CLEANUP=end_tracked

# expect_none_left ROW: within GONE_LIMIT_MS every process the sketch
# started is gone.
expect_none_left() {
    local deadline=$(($(now_ms) + GONE_LIMIT_MS)) left
    while left=$(left_running) && [ -n "$left" ]; do
        if [ "$(now_ms)" -ge "$deadline" ]; then
            e2e_fail "$1: still running ${GONE_LIMIT_MS} ms later: $(echo "$left" | paste -sd ';' -)"
        fi
        sleep 0.05
    done
}

# The decoder process (the sketch's child named ribbons) and its decoding
# child, once found.
ZYGOTE=""
DECODER=""

_found_decoding() {
    track
    local child info cpu
    if [ -z "$ZYGOTE" ]; then
        for child in $(cat /proc/"$RIBBONS_PID"/task/*/children 2>/dev/null); do
            [ "$(cat "/proc/$child/comm" 2>/dev/null)" = ribbons ] && ZYGOTE=$child && break
        done
        [ -n "$ZYGOTE" ] || return 1
    fi
    if [ -z "$DECODER" ]; then
        DECODER=$(cat /proc/"$ZYGOTE"/task/*/children 2>/dev/null | awk '{ print $1; exit }')
        [ -n "$DECODER" ] || return 1
    fi
    # Well into its decode, past its start.
    info=$(proc_info "$DECODER") || return 1
    read -r _ _ cpu _ <<<"$info"
    [ "$cpu" -ge 1000 ]
}

# start_decoding ROW: the sketch started on the slow photo, and returned once
# the decoder process's child has decoded for a second of processor time.
start_decoding() {
    ZYGOTE=""
    DECODER=""
    e2e_launch "$(e2e_workdir "$photo")"
    e2e_wait_ribbons "$E2E_WAIT_LIMIT" _found_decoding \
        || e2e_fail "$1: no decoding child of a decoder process of the sketch's within ${E2E_WAIT_LIMIT}s"
    e2e_log "$1: sketch $RIBBONS_PID, decoder process $ZYGOTE, decoding child $DECODER"
}

# watch_for MS: keeps track of what the sketch starts for MS milliseconds.
watch_for() {
    local deadline=$(($(now_ms) + $1))
    while [ "$(now_ms)" -lt "$deadline" ]; do
        track
        sleep 0.05
    done
}

_shown_now() {
    track
    [ -n "$RIBBONS_WINDOW" ] || _e2e_find_window || return 1
    _e2e_geometry_is "$E2E_SCREEN_W" "$E2E_SCREEN_H"
}

# wait_shown_tracking ROW: e2e_wait_shown, keeping track meanwhile.
wait_shown_tracking() {
    e2e_wait_ribbons "$E2E_WAIT_LIMIT" _shown_now \
        || e2e_fail "$1: no full-screen window within ${E2E_WAIT_LIMIT}s"
}

# runs_on_without_ribbons ROW: a drag leaves the screen black, Esc ends the
# sketch with status 0, stderr is the one warning and stdout is empty.
runs_on_without_ribbons() {
    # shellcheck disable=SC2046
    e2e_drag $(e2e_arc 640 512 300 200 470 40)
    # Sixty frames at the sketch's pace; without colours nothing is drawn.
    watch_for 1000
    local shot
    shot=$(e2e_shot "black-${1// /-}")
    e2e_is_black "$shot" || e2e_fail "$1: something was drawn without a photo ($shot)"
    track
    e2e_quit
    [ "$(cat "$RIBBONS_STDERR")" = "$warning" ] \
        || e2e_fail "$1: stderr is not the one warning line: $(head -c 2000 "$RIBBONS_STDERR")"
    [ ! -s "$RIBBONS_STDOUT" ] || e2e_fail "$1: stdout is not empty: $(head -c 2000 "$RIBBONS_STDOUT")"
}

killed_then_sketch_killed() {
    start_decoding "$1"
    kill -KILL "$ZYGOTE"
    # Long enough for the sketch to see its decoder process gone and fork
    # whatever it forks then.
    watch_for 3000
    kill -KILL "$RIBBONS_PID"
    wait "$RIBBONS_PID" 2>/dev/null || true
    RIBBONS_PID=""
    expect_none_left "$1"
    FIGURE="${#SEEN[@]} processes seen, none left"
}

stopped() {
    start_decoding "$1"
    kill -STOP "$ZYGOTE"
    local stopped ended info state cpu=0
    stopped=$(now_ms)
    while info=$(proc_info "$DECODER"); do
        read -r state _ cpu _ <<<"$info"
        [ "$state" != Z ] || break
        [ "$cpu" -le $((DECODE_PROCESSOR_MS + OVERRUN_MS)) ] \
            || e2e_fail "$1: the decoding child has used $cpu ms of processor time, past the bound of $DECODE_PROCESSOR_MS ms"
        [ $(($(now_ms) - stopped)) -lt "$CHILD_CLOCK_LIMIT_MS" ] \
            || e2e_fail "$1: the decoding child still runs ${CHILD_CLOCK_LIMIT_MS} ms after its decoder process stopped ($cpu ms of processor time)"
        track
        sleep 0.05
    done
    ended=$(now_ms)
    local how="at its processor-time bound"
    if [ "$cpu" -lt $((DECODE_PROCESSOR_MS - UNDERRUN_MS)) ]; then
        # On a busy machine the clock's bound can come first: the sketch
        # stops waiting, kills the stopped decoder process, and the child
        # goes with it.
        ! tracked_alive "$ZYGOTE" \
            || e2e_fail "$1: the decoding child ended after $cpu ms of processor time, before its bound, its decoder process still there: too quick a photo to tell"
        [ $((ended - stopped)) -ge $((DECODE_CLOCK_MS - 5000)) ] \
            || e2e_fail "$1: the decoder process was dropped $((ended - stopped)) ms after the stop, before the clock's bound"
        how="with its decoder process, dropped at the clock's bound"
    fi
    kill -CONT "$ZYGOTE" 2>/dev/null || true
    wait_shown_tracking "$1"
    runs_on_without_ribbons "$1"
    expect_none_left "$1"
    FIGURE="the decoding child ended $how, at $cpu ms of processor time, $((ended - stopped)) ms after the stop"
}

killed_sketch_runs_on() {
    start_decoding "$1"
    kill -KILL "$ZYGOTE"
    local killed shown_ms
    killed=$(now_ms)
    wait_shown_tracking "$1"
    shown_ms=$(($(now_ms) - killed))
    [ "$shown_ms" -le "$RUNS_ON_LIMIT_MS" ] \
        || e2e_fail "$1: first full-screen frame $shown_ms ms after the decoder process was killed, more than $RUNS_ON_LIMIT_MS ms (the photo decoded again?)"
    runs_on_without_ribbons "$1"
    expect_none_left "$1"
    FIGURE="first frame $shown_ms ms after the kill"
}

# name | function
rows=(
    "decoder process killed, then the sketch killed|killed_then_sketch_killed"
    "decoder process stopped|stopped"
    "decoder process killed, sketch runs on|killed_sketch_runs_on"
)

figures=""
for entry in "${rows[@]}"; do
    IFS='|' read -r name run <<<"$entry"
    began=$(now_ms)
    SEEN=()
    FIGURE=""
    "$run" "$name"
    e2e_log "$name: $FIGURE"
    figures+=$(printf '\n  %-48s %6d ms: %s' "$name" $(($(now_ms) - began)) "$FIGURE")
done
echo "decoder processes:$figures"
