# Shared helpers for the end-to-end scripts (sourced, not run): a private X
# server, a temporary working directory with its own data folder, the real
# ribbons binary started there, input through xdotool, and pixel queries on
# screenshots with ImageMagick. Every wait is bounded, so no script can hang.
#
#   source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
#   e2e_begin                          # private Xvfb, temp dir, cleanup trap
#   dir=$(e2e_workdir "$photo")        # data/photos/0.png = $photo (none if omitted)
#   e2e_start "$dir"                   # ribbons running there, first frame shown
#   e2e_drag 300,500 400,520 500,540   # a stroke with button 1
#   shot=$(e2e_shot_until 20 drawn e2e_has_nonblack)
#   e2e_quit                           # Esc; fails unless the exit status is 0
#
# Helpers that fail call e2e_fail, which ends the script (also from inside
# $(...) under set -e, as long as the result is assigned, not declared local).
#
# Needs RIBBONS_BINARY (set by ctest). Xvfb, xdotool and ImageMagick must be
# installed. The screen is 1280x1024x24; the display inherited from the caller
# is never used, so scripts may run in parallel.
# E2E_KEEP=1 keeps the temporary directory (screenshots, logs) after a pass too.

set -euo pipefail

E2E_SCREEN_W=1280
E2E_SCREEN_H=1024
# Generous limits: under a loaded machine llvmpipe and Xvfb are slow, but a
# healthy run never comes near them.
E2E_START_LIMIT=${E2E_START_LIMIT:-30}
E2E_WAIT_LIMIT=${E2E_WAIT_LIMIT:-60}

# The ImageMagick tools themselves, not any wrapper earlier on the PATH.
E2E_CONVERT=convert
[ -x /usr/bin/convert ] && E2E_CONVERT=/usr/bin/convert
E2E_IMPORT=import
[ -x /usr/bin/import ] && E2E_IMPORT=/usr/bin/import
E2E_IDENTIFY=identify
[ -x /usr/bin/identify ] && E2E_IDENTIFY=/usr/bin/identify
# One thread per ImageMagick call: the images are small, and scripts run in
# parallel with each other and with the GL tests.
export MAGICK_THREAD_LIMIT=1

E2E_NAME=$(basename "$0" .sh)
E2E_TMP=""
E2E_XVFB_PID=""
RIBBONS_PID=""
RIBBONS_WINDOW=""
RIBBONS_DIR=""
RIBBONS_STDOUT=""
RIBBONS_STDERR=""
RIBBONS_STATUS=""
RIBBONS_START_MS=""
RIBBONS_LAUNCHED_NS=""
E2E_DRAG_END=""

e2e_log() { echo "[$E2E_NAME] $*" >&2; }

# True when RIBBONS_BINARY is built with AddressSanitizer.
e2e_sanitized() { grep -qa __asan_init "${RIBBONS_BINARY:-}" 2>/dev/null; }

e2e_fail() {
    echo "[$E2E_NAME] FAIL: $*" >&2
    exit 1
}

# e2e_wait_until SECONDS COMMAND...: runs COMMAND every 50 ms until it
# succeeds (status 0) or SECONDS have passed (status 1).
e2e_wait_until() {
    local limit=$1
    shift
    local deadline=$((SECONDS + limit))
    while ! "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# --- set-up and clean-up ---------------------------------------------------

e2e_begin() {
    [ -n "${RIBBONS_BINARY:-}" ] || e2e_fail "RIBBONS_BINARY is not set"
    [ -x "$RIBBONS_BINARY" ] || e2e_fail "RIBBONS_BINARY=$RIBBONS_BINARY is not an executable"
    local tool
    for tool in Xvfb xdotool "$E2E_CONVERT" "$E2E_IMPORT" "$E2E_IDENTIFY"; do
        command -v "$tool" >/dev/null || e2e_fail "$tool is not installed"
    done
    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/ribbons-e2e-$E2E_NAME.XXXXXX")
    trap e2e_cleanup EXIT
    trap 'exit 130' INT TERM
    e2e_start_x
}

_e2e_display_known() { [ -s "$1" ] && grep -q '^[0-9][0-9]*$' "$1"; }

# A private Xvfb on a free display number, which it picks itself and reports
# through -displayfd; black root window, so everything outside the sketch's
# window reads as black in a screenshot.
e2e_start_x() {
    local number_file=$E2E_TMP/xvfb.display
    : >"$number_file"
    unset DISPLAY
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN_W}x${E2E_SCREEN_H}x24" -nolisten tcp -br -noreset \
        3>"$number_file" >"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    local deadline=$((SECONDS + E2E_START_LIMIT))
    until _e2e_display_known "$number_file"; do
        kill -0 "$E2E_XVFB_PID" 2>/dev/null || { cat "$E2E_TMP/xvfb.log" >&2; e2e_fail "Xvfb exited at start"; }
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "Xvfb reported no display within ${E2E_START_LIMIT}s"
        sleep 0.05
    done
    DISPLAY=":$(head -n1 "$number_file")"
    export DISPLAY
    e2e_wait_until "$E2E_START_LIMIT" xdotool getmouselocation >/dev/null 2>&1 \
        || e2e_fail "display $DISPLAY does not answer"
}

_e2e_stop_pid() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill -0 "$pid" 2>/dev/null || return 0
    kill -TERM "$pid" 2>/dev/null || true
    local _
    for _ in $(seq 40); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# E2E_AT_CLEANUP: the name of a function of the script's to run first at
# the end, pass or fail (to end processes of its own).
E2E_AT_CLEANUP=""

e2e_cleanup() {
    local status=$?
    trap - EXIT
    if [ -n "$E2E_AT_CLEANUP" ]; then
        "$E2E_AT_CLEANUP" || true
    fi
    if [ -n "$RIBBONS_PID" ] && kill -0 "$RIBBONS_PID" 2>/dev/null; then
        e2e_log "ribbons (pid $RIBBONS_PID) still running at the end; stopping it"
        _e2e_stop_pid "$RIBBONS_PID"
    fi
    _e2e_stop_pid "$E2E_XVFB_PID"
    if [ -n "$E2E_TMP" ] && [ -d "$E2E_TMP" ]; then
        if [ "$status" -eq 0 ] && [ -z "${E2E_KEEP:-}" ]; then
            rm -rf "$E2E_TMP"
        elif [ "$status" -eq 0 ]; then
            e2e_log "kept (E2E_KEEP): $E2E_TMP"
        else
            if [ -n "$RIBBONS_STDERR" ] && [ -s "$RIBBONS_STDERR" ]; then
                e2e_log "stderr of the last ribbons run:"
                tail -n 40 "$RIBBONS_STDERR" >&2
            fi
            e2e_log "screenshots and logs kept in $E2E_TMP"
        fi
    fi
    exit "$status"
}

# --- the sketch's working directory and process ----------------------------

# e2e_workdir [PHOTO]: prints a new directory holding data/photos/, with PHOTO
# copied to data/photos/0.png when given. A FIFO is copied as a FIFO, a
# directory as a directory and a symbolic link as a link, so that those can
# stand in for the photo too.
e2e_workdir() {
    local dir
    dir=$(mktemp -d "$E2E_TMP/run.XXXXXX")
    mkdir -p "$dir/data/photos"
    if [ $# -gt 0 ] && [ -n "$1" ]; then
        cp -R "$1" "$dir/data/photos/0.png"
    fi
    echo "$dir"
}

# True while the sketch runs (an exited child not yet collected counts as ended).
e2e_running() {
    [ -n "$RIBBONS_PID" ] && kill -0 "$RIBBONS_PID" 2>/dev/null || return 1
    local state
    state=$(sed -n 's/^[0-9]* (.*) \([A-Za-z]\).*/\1/p' "/proc/$RIBBONS_PID/stat" 2>/dev/null) || return 1
    [ -n "$state" ] && [ "$state" != Z ]
}

# e2e_wait_ribbons SECONDS COMMAND...: like e2e_wait_until, but fails at once
# when the sketch has exited in the meantime.
e2e_wait_ribbons() {
    local limit=$1
    shift
    local deadline=$((SECONDS + limit))
    while ! "$@"; do
        e2e_running || e2e_fail "ribbons exited while waiting for: $*"
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

_e2e_find_window() {
    local id
    id=$(xdotool search --name '^ribbons$' 2>/dev/null | head -n1) || true
    [ -n "$id" ] || return 1
    RIBBONS_WINDOW=$id
}

# e2e_start DIR [SECONDS]: starts "$RIBBONS_BINARY" with DIR as working
# directory, stdout and stderr in RIBBONS_STDOUT and RIBBONS_STDERR, and
# returns once its window exists and has gone full screen, within SECONDS
# (default E2E_START_LIMIT) for each. The switch happens at the first frame,
# and the kit drops mouse input until that frame is done, so input sent after
# this returns reaches the sketch. RIBBONS_START_MS is the time from the launch
# to full screen in milliseconds (to within the 50 ms of a poll).
e2e_start() {
    e2e_launch "$1"
    e2e_wait_shown "${2:-$E2E_START_LIMIT}"
}

# e2e_launch DIR [FD...]: the first half of e2e_start, which returns at once
# with the sketch started (RIBBONS_PID). Each FD given (0, 1 or 2) is closed
# in the sketch instead of left on /dev/null (0) or its log (1, 2), as a
# launcher that closed its own would leave it.
e2e_launch() {
    RIBBONS_DIR=$1
    shift
    RIBBONS_STDOUT=$RIBBONS_DIR/stdout.log
    RIBBONS_STDERR=$RIBBONS_DIR/stderr.log
    RIBBONS_WINDOW=""
    local closing="" fd
    for fd in "$@"; do
        case $fd in
            0 | 1 | 2) closing+=" $fd>&-" ;;
            *) e2e_fail "e2e_launch: $fd is not a standard descriptor" ;;
        esac
    done
    RIBBONS_LAUNCHED_NS=$(date +%s%N)
    # shellcheck disable=SC2016  # expanded by the eval, in the subshell
    (cd "$RIBBONS_DIR" && eval 'exec "$RIBBONS_BINARY"'"$closing") >"$RIBBONS_STDOUT" 2>"$RIBBONS_STDERR" &
    RIBBONS_PID=$!
}

# e2e_wait_shown [SECONDS]: the second half of e2e_start, for a sketch
# started by e2e_launch.
e2e_wait_shown() {
    local limit=${1:-$E2E_START_LIMIT}
    e2e_wait_ribbons "$limit" _e2e_find_window \
        || e2e_fail "no ribbons window within ${limit}s"
    e2e_wait_geometry "$E2E_SCREEN_W" "$E2E_SCREEN_H" "$limit" \
        || e2e_fail "window did not go full screen within ${limit}s: $(e2e_geometry)"
    RIBBONS_START_MS=$((($(date +%s%N) - RIBBONS_LAUNCHED_NS) / 1000000))
}

# e2e_peak_kib: the running sketch's peak resident memory so far (VmHWM), in KiB.
e2e_peak_kib() {
    local kib
    kib=$(awk '/^VmHWM:/ { print $2 }' "/proc/$RIBBONS_PID/status" 2>/dev/null) || true
    [ -n "$kib" ] || e2e_fail "no VmHWM for pid $RIBBONS_PID"
    echo "$kib"
}

# e2e_geometry: prints the window's geometry as WIDTHxHEIGHT+X+Y.
e2e_geometry() {
    # shellcheck disable=SC2034  # set by the eval
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$RIBBONS_WINDOW" 2>/dev/null)" || return 1
    echo "${WIDTH}x${HEIGHT}+${X}+${Y}"
}

_e2e_geometry_is() {
    local g
    g=$(e2e_geometry) || return 1
    case $g in "$1x$2+"*) return 0 ;; *) return 1 ;; esac
}

# e2e_wait_geometry WIDTH HEIGHT [SECONDS]
e2e_wait_geometry() { e2e_wait_ribbons "${3:-$E2E_WAIT_LIMIT}" _e2e_geometry_is "$1" "$2"; }

# e2e_wait_exit [SECONDS]: waits for the sketch to end and sets RIBBONS_STATUS
# to its exit status; fails if it is still running after SECONDS. Call it
# directly, not in $(...): only this shell can collect the status.
e2e_wait_exit() {
    local limit=${1:-$E2E_WAIT_LIMIT}
    e2e_wait_until "$limit" eval '! e2e_running' || e2e_fail "ribbons still running after ${limit}s"
    RIBBONS_STATUS=0
    wait "$RIBBONS_PID" || RIBBONS_STATUS=$?
    RIBBONS_PID=""
}

# e2e_quit: Esc over the window; the sketch must end with status 0.
e2e_quit() {
    e2e_key Escape
    e2e_wait_exit "$E2E_WAIT_LIMIT"
    [ "$RIBBONS_STATUS" -eq 0 ] || e2e_fail "ribbons ended with status $RIBBONS_STATUS after Esc, expected 0"
}

# --- input -----------------------------------------------------------------

# Without a window manager the keyboard focus follows the pointer, so keys
# reach the sketch only while the pointer is over its window. The pointer is
# moved (to the window's centre) only when it is outside: with a button held
# a move would add a point to the stroke.
e2e_pointer_over_window() {
    # shellcheck disable=SC2034  # set by the eval
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$RIBBONS_WINDOW")"
    local wx=$X wy=$Y
    eval "$(xdotool getmouselocation --shell)"
    if [ "$X" -lt "$wx" ] || [ "$Y" -lt "$wy" ] || [ "$X" -ge $((wx + WIDTH)) ] || [ "$Y" -ge $((wy + HEIGHT)) ]; then
        xdotool mousemove $((wx + WIDTH / 2)) $((wy + HEIGHT / 2))
    fi
}

# e2e_key KEY...: xdotool key names (space, f, Escape).
e2e_key() {
    e2e_pointer_over_window
    xdotool key "$@"
}

e2e_move() { xdotool mousemove "$1" "$2"; }

e2e_click() { xdotool mousemove "$1" "$2" click 1; }

# e2e_drag X,Y X,Y ...: presses button 1 at the first point, moves through the
# others (screen pixels; the full-screen window's pixels are the same) and
# releases at the last one. Sets E2E_DRAG_END to "X Y" of the last point.
e2e_drag() {
    local first=$1
    shift
    local args=(mousemove "${first%,*}" "${first#*,}" mousedown 1)
    local p
    for p in "$@"; do
        args+=(sleep 0.01 mousemove "${p%,*}" "${p#*,}")
    done
    args+=(mouseup 1)
    local last=$first
    [ $# -eq 0 ] || last=${*: -1}
    E2E_DRAG_END="${last%,*} ${last#*,}"
    xdotool "${args[@]}"
}

# e2e_arc CX CY R FROM TO STEPS: prints STEPS+1 points X,Y on a circle around
# (CX, CY) from angle FROM to TO degrees (for e2e_drag).
e2e_arc() {
    awk -v cx="$1" -v cy="$2" -v r="$3" -v a0="$4" -v a1="$5" -v n="$6" 'BEGIN {
        for (i = 0; i <= n; i++) {
            a = (a0 + (a1 - a0) * i / n) * 3.14159265358979 / 180
            printf "%d,%d ", cx + r * cos(a), cy + r * sin(a)
        }
    }'
}

# --- screenshots and pixels ------------------------------------------------

# e2e_shot NAME: a screenshot of the whole screen in $E2E_TMP/NAME.ppm
# (uncompressed, so quick to write and to read again); prints its path.
e2e_shot() {
    local file=$E2E_TMP/$1.ppm
    "$E2E_IMPORT" -window root "$file" 2>/dev/null || e2e_fail "screenshot $1 failed"
    echo "$file"
}

# e2e_shot_until SECONDS NAME PREDICATE [ARGS...]: takes screenshots until
# PREDICATE FILE ARGS... holds for one, kept as $E2E_TMP/NAME.ppm, and prints
# its path; status 1 (last try kept) if none did within SECONDS, and a failure
# at once if the sketch exits meanwhile.
e2e_shot_until() {
    local limit=$1 name=$2 predicate=$3
    shift 3
    local deadline=$((SECONDS + limit))
    local file=$E2E_TMP/$name.ppm
    while :; do
        "$E2E_IMPORT" -window root "$file" 2>/dev/null || e2e_fail "screenshot $name failed"
        if "$predicate" "$file" "$@"; then
            echo "$file"
            return 0
        fi
        e2e_running || e2e_fail "ribbons exited while waiting for screenshot $name ($predicate $*)"
        [ "$SECONDS" -lt "$deadline" ] || { e2e_log "no screenshot within ${limit}s for $name ($predicate $*)"; return 1; }
        sleep 0.1
    done
}

# e2e_pixel FILE X Y: prints "R G B" (0-255) of one pixel.
e2e_pixel() {
    "$E2E_CONVERT" "${1}[1x1+$2+$3]" -depth 8 -format '%[fx:round(255*r)] %[fx:round(255*g)] %[fx:round(255*b)]\n' info:
}

# e2e_count_nonzero FILE [CHANNELS]: prints the number of pixels in which any
# of CHANNELS (ImageMagick letters, default RGB) is above 0.
e2e_count_nonzero() {
    local channels=${2:-RGB}
    "$E2E_CONVERT" "$1" -channel "$channels" -separate +channel -evaluate-sequence max \
        -threshold 0 -format '%[fx:round(mean*w*h)]\n' info:
}

# e2e_channel_counts FILE: prints "R G B", the numbers of pixels in which red,
# green and blue are above 0, in one pass.
e2e_channel_counts() {
    local counts
    counts=$("$E2E_CONVERT" "$1" -channel RGB -separate +channel -threshold 0 \
        -format '%[fx:round(mean*w*h)] ' info:) || return 1
    echo "${counts% }"
}

# e2e_count_where FILE EXPR: prints the number of pixels for which the fx
# expression EXPR (r, g, b from 0 to 1) is true. Slow: seconds per full screen.
e2e_count_where() {
    "$E2E_CONVERT" "$1" -channel R -fx "($2) ? 1 : 0" -separate +channel \
        -format '%[fx:round(mean*w*h)]\n' info:
}

# e2e_count_dominant FILE CHANNEL OTHERS [MARGIN]: prints the number of pixels
# in which CHANNEL (R, G or B) exceeds each of OTHERS (e.g. GB) by more than
# MARGIN (0-255, default 0).
e2e_count_dominant() {
    "$E2E_CONVERT" "$1" -write mpr:shot +delete \
        \( mpr:shot -channel "$2" -separate +channel \) \
        \( mpr:shot -channel "$3" -separate +channel -evaluate-sequence max \) \
        -compose minus_src -composite \
        -threshold "$(awk -v m="${4:-0}" 'BEGIN { printf "%.6f%%", (m + 0.5) * 100 / 255 }')" \
        -format '%[fx:round(mean*w*h)]\n' info:
}

# Predicates for e2e_shot_until.
e2e_is_black() { [ "$("$E2E_CONVERT" "$1" -format '%[max]\n' info:)" = 0 ]; }
# e2e_has_nonblack FILE [MIN]: at least MIN (default 1000) non-black pixels.
e2e_has_nonblack() { [ "$(e2e_count_nonzero "$1")" -ge "${2:-1000}" ]; }

# e2e_stays_black NAME: five screenshots over about a second
# ($E2E_TMP/NAME-1.ppm to NAME-5.ppm), all black, or the script fails. For
# what must not appear there is no event to wait for.
e2e_stays_black() {
    local i shot
    for i in 1 2 3 4 5; do
        shot=$(e2e_shot "$1-$i")
        e2e_is_black "$shot" || e2e_fail "$1: screenshot $i is not black ($(e2e_count_nonzero "$shot") pixels lit)"
        sleep 0.2
    done
}

# e2e_png_color_type FILE: prints the PNG colour type number (0 grey,
# 2 RGB, 3 palette, 4 grey with alpha, 6 RGBA) and the bit depth.
e2e_png_color_type() {
    "$E2E_IDENTIFY" -format '%[png:IHDR.color_type] %[png:IHDR.bit_depth]\n' "$1" | sed 's/ ([^)]*)//'
}

# e2e_expect_png FILE TYPE WIDTHxHEIGHT: fails unless FILE is a PNG of that
# colour type (see e2e_png_color_type), 8 bits deep, of that size.
e2e_expect_png() {
    local got size
    got=$(e2e_png_color_type "$1")
    size=$("$E2E_IDENTIFY" -format '%wx%h\n' "$1")
    if [ "$got" != "$2 8" ] || [ "$size" != "$3" ]; then
        e2e_fail "$1 is colour type/depth '$got', $size; wanted '$2 8', $3"
    fi
}

# e2e_lit_near FILE X Y: at least 5 of the 13x13 pixels around (X, Y) lit.
e2e_lit_near() {
    [ "$(e2e_count_nonzero "${1}[13x13+$(($2 - 6))+$(($3 - 6))]")" -ge 5 ]
}

# e2e_stroke_drawn FILE [MIN]: the screenshot shows the ribbon of the last
# e2e_drag up to its newest end (points arrive in order, so then the whole
# stroke is in), and, when MIN is given, at least MIN pixels are lit. Smoothing
# draws the ribbon's end a few pixels short of the last point (a fifth of the
# last step), while the frame before the last point came ends a whole step
# short; drags with steps of 10 pixels or more tell the two apart.
e2e_stroke_drawn() {
    # shellcheck disable=SC2086
    e2e_lit_near "$1" $E2E_DRAG_END || return 1
    [ $# -lt 2 ] || e2e_has_nonblack "$1" "$2"
}
