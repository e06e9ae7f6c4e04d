# The window and the keys, through the real binary under a private X server:
# full screen and black at start, moving and clicking draw nothing, a drag
# draws, space clears, "f" toggles full screen and clears, a held drag ended by
# space stays ended, other keys change nothing, Esc ends with status 0.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

LEFT="640x1024+0+0"
RIGHT="640x1024+640+0"

# Short strokes (at most 8 points) give ribbons of constant width, about 50
# pixels across, so a stroke stays inside the half of the screen it is drawn in.
short_stroke() {  # X Y: 6 points from (X, Y) rightwards
    local x=$1 y=$2 i pts=()
    for i in 0 1 2 3 4 5 6; do pts+=("$((x + 15 * i)),$((y + 3 * i))"); done
    e2e_drag "${pts[@]}"
}

nonblack_in() { [ "$(e2e_count_nonzero "${1}[$2]")" -ge "${3:-200}" ]; }
black_in() { [ "$(e2e_count_nonzero "${1}[$2]")" -eq 0 ]; }

e2e_begin
dir=$(e2e_workdir "$RIBBONS_SOURCE_DIR/data/photos/0.png")
e2e_start "$dir"

# --- full screen and black; pointer moves and clicks draw nothing ---------
geometry=$(e2e_geometry)
[ "$geometry" = "1280x1024+0+0" ] || e2e_fail "window is $geometry, expected full screen 1280x1024+0+0"
e2e_move 100 100
e2e_move 900 700
e2e_click 400 300
e2e_click 800 600
xdotool mousemove 200 800 mousedown 3 mouseup 3
e2e_stays_black after-clicks

# --- a drag draws; space clears; a new drag draws again -------------------
short_stroke 150 300
shot=$(e2e_shot_until 20 drag1 e2e_stroke_drawn) || e2e_fail "the drag drew no ribbon"
black_in "$shot" "$RIGHT" || e2e_fail "a short stroke on the left lit pixels on the right"
e2e_key space
e2e_shot_until 20 space1 e2e_is_black >/dev/null || e2e_fail "space did not clear the screen"
short_stroke 800 600
e2e_shot_until 20 drag2 e2e_stroke_drawn >/dev/null || e2e_fail "no ribbon after clearing"
e2e_key space
e2e_shot_until 20 space2 e2e_is_black >/dev/null || e2e_fail "space did not clear the second ribbon"

# --- other keys clear nothing: a stroke drawn after them proves they were
# handled, and the one before them must still be there ----------------------
short_stroke 150 300
e2e_shot_until 20 before-keys e2e_stroke_drawn >/dev/null || e2e_fail "no ribbon before the other keys"
e2e_key F x Return BackSpace 1 Tab
short_stroke 800 600
shot=$(e2e_shot_until 20 after-keys e2e_stroke_drawn) || e2e_fail "no ribbon after the other keys"
nonblack_in "$shot" "$LEFT" || e2e_fail "a key other than space or f cleared the strokes"
[ "$(e2e_geometry)" = "1280x1024+0+0" ] || e2e_fail "a key other than f changed the window: $(e2e_geometry)"
e2e_key space
e2e_shot_until 20 space3 e2e_is_black >/dev/null || e2e_fail "space did not clear"

# --- space during a held drag ends it: moving on with the button down draws
# nothing, and the next press starts a stroke that draws ---------------------
xdotool mousemove 200 500 mousedown 1 mousemove 215 503 sleep 0.02 mousemove 230 506 sleep 0.02 mousemove 245 509
e2e_shot_until 20 held nonblack_in "$LEFT" >/dev/null || e2e_fail "the held drag drew no ribbon"
e2e_key space
e2e_shot_until 20 held-cleared e2e_is_black >/dev/null || e2e_fail "space during a drag did not clear"
xdotool mousemove 260 512 sleep 0.02 mousemove 275 515 sleep 0.02 mousemove 290 518 sleep 0.02 mousemove 305 521
e2e_stays_black held-after-space
xdotool mouseup 1
short_stroke 800 600
e2e_shot_until 20 after-held e2e_stroke_drawn >/dev/null || e2e_fail "no ribbon after a drag ended by space"

# --- "f": windowed 800x600 and cleared, drawing still works, "f" again goes
# back to full screen and clears -------------------------------------------
e2e_key f
e2e_wait_geometry 800 600 || e2e_fail "f did not leave full screen: $(e2e_geometry)"
e2e_shot_until 20 windowed e2e_is_black >/dev/null || e2e_fail "f did not clear the strokes"
e2e_pointer_over_window
eval "$(xdotool getwindowgeometry --shell "$RIBBONS_WINDOW")"
wx=$X wy=$Y
short_stroke $((wx + 300)) $((wy + 300))
e2e_shot_until 20 windowed-drag e2e_stroke_drawn >/dev/null || e2e_fail "no ribbon in the 800x600 window"
e2e_key f
e2e_wait_geometry 1280 1024 || e2e_fail "f did not return to full screen: $(e2e_geometry)"
[ "$(e2e_geometry)" = "1280x1024+0+0" ] || e2e_fail "full screen again but at $(e2e_geometry)"
e2e_shot_until 20 fullscreen-again e2e_is_black >/dev/null || e2e_fail "the second f did not clear the strokes"
short_stroke 800 600
e2e_shot_until 20 fullscreen-drag e2e_stroke_drawn >/dev/null || e2e_fail "no ribbon after returning to full screen"

# --- Esc ends the process with status 0, and nothing was logged -------------
e2e_quit
if grep -q 'OF_WARNING\|OF_ERROR\|OF_FATAL_ERROR' "$RIBBONS_STDERR"; then
    e2e_fail "unexpected log lines with the shipped photo: $(grep 'OF_' "$RIBBONS_STDERR" | head -3)"
fi
e2e_log "ok"
