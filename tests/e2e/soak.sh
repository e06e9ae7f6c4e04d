#!/usr/bin/env bash
# A soak of the real sketch with the shipped photo: 3,000 frames of drags,
# releases, clicks, clears (space) and full-screen toggles ("f") by xdotool,
# and the process's resident memory must not grow. The sketch has no frame
# counter, so frames are counted by wall time at its 60 frames per second from
# the first frame on: the soak lasts the 50 s that 3,000 frames take. Memory
# is read once after a warm-up of at least 300 frames that has taken every
# path, and once after the run, both times in the same state (full screen, no
# strokes, pointer at rest); the two must be within 2 MiB. The figure judged
# is the process's own resident memory (RssAnon: heap, stacks, what a leak
# grows); VmRSS, printed beside it, also counts shared pages, which may step
# without a leak. Then Esc, and the exit status must be 0, which in the
# sanitizer build also means no report and no leak at exit.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

FPS=60
WARMUP_FRAMES=300
SOAK_FRAMES=3000
RSS_SLACK_KB=2048

# The environment of this run, each for a memory figure that moves without a
# leak; options already in the environment come first and stay in force.
#
# llvmpipe's rasterizing threads may keep the frame buffers of a frame in
# flight at a switch of the screen mode alive for the rest of the run.
export LP_NUM_THREADS=0
# A fixed mmap threshold keeps large blocks mapped and unmapped as they come
# and go instead of fragmenting the heap, whatever the kit's start-up does.
export GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.mmap_threshold=131072"
# AddressSanitizer's quarantine (256 MiB by default) and its kept free pages
# would make the RSS creep for minutes; a small quarantine still catches a use
# after free of the latest blocks.
if e2e_sanitized; then
    SANITIZED=yes
    # Its allocator takes a megabyte or two for itself in the second cycle.
    WARMUP_CYCLES=2
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=1:thread_local_quarantine_size_kb=64:allocator_release_to_os_interval_ms=0"
else
    SANITIZED=no
    # The kit never trims the heap, so a reading shows the most the frames
    # have needed; the second cycle's full-screen strokes raise that once.
    WARMUP_CYCLES=2
fi

# Wall time in microseconds.
now_us() { echo "${EPOCHREALTIME/./}"; }
frames_since_start() { echo $(( ($(now_us) - START_US) * FPS / 1000000 )); }

rss_kb() {  # [FIELD of /proc/PID/status, VmRSS by default]
    local field=${1:-VmRSS} kb
    kb=$(awk -v f="$field:" '$1 == f { print $2 }' "/proc/$RIBBONS_PID/status" 2>/dev/null) || true
    [ -n "$kb" ] || e2e_fail "could not read $field of pid $RIBBONS_PID"
    echo "$kb"
}

# What the resident memory is made of: the process's own, mapped files, and
# shared memory (the X server's image segments among them).
rss_parts() {
    awk '/^Rss(Anon|File|Shmem):/ { printf "%s%s %s kB", sep, $1, $2; sep = ", " }' "/proc/$RIBBONS_PID/status" 2>/dev/null
}

# The reading is taken at rest: half a second (30 frames) with nothing
# drawn and no input, so that every frame's scratch memory has come and gone.
rss_at_rest() {
    sleep 0.5
    e2e_running || e2e_fail "ribbons exited before the memory reading"
    echo "$(rss_kb RssAnon) $(rss_kb VmRSS)"
}

# The window's origin on the screen, as "X Y".
window_origin() {
    # shellcheck disable=SC2034  # set by the eval
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$RIBBONS_WINDOW")"
    echo "$X $Y"
}

# A long stroke: an arc of 70 points (more than the 60 at which the newest
# stroke is trimmed), 15 pixels or more apart so that e2e_stroke_drawn can
# tell its end.
long_stroke() {  # CX CY R FROM
    # shellcheck disable=SC2046
    e2e_drag $(e2e_arc "$1" "$2" "$3" "$4" $(($4 + 300)) 69)
}

clear_and_check() {  # NAME
    e2e_key space
    e2e_shot_until "$E2E_WAIT_LIMIT" "$1" e2e_is_black >/dev/null || e2e_fail "$1: space did not clear the strokes"
}

# The input, in three parts that each start and end in the same state (full
# screen, no strokes, button up, pointer at the centre), so that the run can
# stop after any of them. A cycle of the three takes every path the sketch
# has for input, and every cycle draws the same strokes, so that the memory
# the frames need peaks at the same level each time.
#
# Five long strokes in full screen (the fifth drops the oldest), a click and a
# one-point drag (strokes with no segment), space.
part_strokes() {  # NAME
    local i
    for i in 0 1 2 3 4; do
        long_stroke $((300 + 170 * i)) $((350 + 60 * i)) $((180 + 10 * i)) $((72 * i))
    done
    e2e_shot_until "$E2E_WAIT_LIMIT" "$1-strokes" e2e_stroke_drawn >/dev/null \
        || e2e_fail "$1: the fifth stroke was not drawn"
    e2e_click 200 200
    e2e_drag 900,700
    clear_and_check "$1-space"
    e2e_move 640 512
}

# Space with the button held ends the stroke; the rest of that drag must draw
# nothing, and the release calls nothing.
part_held_space() {  # NAME
    xdotool mousemove 400 500 mousedown 1 mousemove 420 505 sleep 0.02 mousemove 440 510 sleep 0.02 mousemove 460 515
    e2e_shot_until "$E2E_WAIT_LIMIT" "$1-held" e2e_has_nonblack 200 >/dev/null \
        || e2e_fail "$1: the held drag drew no ribbon"
    e2e_key space
    xdotool mousemove 480 520 sleep 0.02 mousemove 500 525 mouseup 1
    clear_and_check "$1-held-space"
    e2e_move 640 512
}

# "f" to the 800x600 window, two strokes there, and "f" with the button held
# back to full screen.
part_windowed() {  # NAME
    local ox oy
    e2e_key f
    e2e_wait_geometry 800 600 || e2e_fail "$1: f did not leave full screen: $(e2e_geometry)"
    read -r ox oy <<<"$(window_origin)"
    long_stroke $((ox + 400)) $((oy + 300)) 200 0
    long_stroke $((ox + 350)) $((oy + 320)) 150 90
    e2e_shot_until "$E2E_WAIT_LIMIT" "$1-windowed" e2e_stroke_drawn >/dev/null \
        || e2e_fail "$1: no ribbon in the 800x600 window"
    xdotool mousemove $((ox + 200)) $((oy + 200)) mousedown 1 mousemove $((ox + 220)) $((oy + 210)) \
        sleep 0.02 mousemove $((ox + 240)) $((oy + 220))
    e2e_key f
    e2e_wait_geometry 1280 1024 || e2e_fail "$1: f did not return to full screen: $(e2e_geometry)"
    xdotool mousemove 700 500 mouseup 1
    e2e_shot_until "$E2E_WAIT_LIMIT" "$1-full" e2e_is_black >/dev/null \
        || e2e_fail "$1: f did not clear the strokes"
    e2e_move 640 512
}

PARTS=(part_strokes part_held_space part_windowed)
parts_done=0
next_part() {
    local part=${PARTS[parts_done % ${#PARTS[@]}]}
    parts_done=$((parts_done + 1))
    "$part" "cycle$((parts_done / ${#PARTS[@]} + 1))-${part#part_}"
}
cycles() { echo $((parts_done / ${#PARTS[@]})); }

e2e_begin
dir=$(e2e_workdir "$RIBBONS_SOURCE_DIR/data/photos/0.png")
e2e_start "$dir"
START_US=$(now_us)
if [ "$SANITIZED" = yes ]; then
    e2e_log "sanitizer build; ASAN_OPTIONS=$ASAN_OPTIONS"
fi

# Warm-up: whole cycles of input, WARMUP_CYCLES of them and until at least
# 300 frames have gone by.
while [ "$(cycles)" -lt "$WARMUP_CYCLES" ] || [ "$(frames_since_start)" -lt "$WARMUP_FRAMES" ]; do
    next_part
done
read -r rss_warm vm_warm <<<"$(rss_at_rest)"
frames_warm=$(frames_since_start)
e2e_log "after warm-up: $(cycles) cycles, frame $frames_warm, RssAnon $rss_warm kB, VmRSS $vm_warm kB"

# The soak: parts until 3,000 frames since the first one, and at least one
# whole cycle after the warm-up however slow the machine.
parts_warm=$parts_done
while [ "$(frames_since_start)" -lt "$SOAK_FRAMES" ] || [ $((parts_done - parts_warm)) -lt ${#PARTS[@]} ]; do
    next_part
    e2e_log "part $parts_done: frame $(frames_since_start), VmRSS $(rss_kb) kB ($(rss_parts))"
done
read -r rss_end vm_end <<<"$(rss_at_rest)"
frames_end=$(frames_since_start)

# Still drawing after all that.
long_stroke 640 512 250 0
e2e_shot_until "$E2E_WAIT_LIMIT" after-soak e2e_stroke_drawn >/dev/null || e2e_fail "no ribbon after the soak"
e2e_quit

diff_kb=$((rss_end - rss_warm))
echo "soak: sanitizer build: $SANITIZED"
echo "soak: $frames_end frames soaked (wall time at $FPS frames per second), $parts_done parts of input ($(cycles) whole cycles)"
echo "soak: after $frames_warm frames (warm-up): RssAnon $rss_warm kB, VmRSS $vm_warm kB"
echo "soak: after $frames_end frames: RssAnon $rss_end kB, VmRSS $vm_end kB"
echo "soak: difference: RssAnon $diff_kb kB (allowed: within $RSS_SLACK_KB kB), VmRSS $((vm_end - vm_warm)) kB"
if [ "${diff_kb#-}" -gt "$RSS_SLACK_KB" ]; then
    e2e_fail "the process's own resident memory moved by $diff_kb kB over the soak, more than $RSS_SLACK_KB kB"
fi
e2e_log "ok"
