# Mouse buttons that must not draw, through the real binary: the wheel (X's
# buttons 4 to 7, up, down, left and right) and the side buttons (8 and 9,
# back and forward). After a stroke, clicks of them must start no stroke (four
# empty ones would push the drawing out); in the middle of a held left drag
# they must neither end the drag nor start another, so the drag goes on to its
# end and the first ribbon stays as it was.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

wheel_clicks() {
    xdotool click --repeat 6 --delay 20 4 click --repeat 6 --delay 20 5 \
        click --repeat 6 --delay 20 6 click --repeat 6 --delay 20 7
}
side_clicks() { xdotool click --repeat 3 --delay 30 8 click --repeat 3 --delay 30 9; }

# Presses and releases apart, between the drag's moves: were they presses, the
# first release would end the drag before its last points.
wheel_in_drag() {
    wheel_clicks
    xdotool mousemove 745 509 sleep 0.02 mousemove 760 512
}
side_in_drag() {
    xdotool mousedown 8 sleep 0.02 mousemove 745 509 sleep 0.02 mouseup 8 sleep 0.02 mousemove 760 512
    xdotool mousedown 9 sleep 0.02 mouseup 9 sleep 0.02 mousedown 8 sleep 0.02 mouseup 8
}

# name, what is clicked after the stroke, what is done inside the held drag
rows=(
    "wheel wheel_clicks wheel_in_drag"
    "side-buttons side_clicks side_in_drag"
)

e2e_begin
for row in "${rows[@]}"; do
    read -r name clicks in_drag <<<"$row"
    e2e_start "$(e2e_workdir "$RIBBONS_SOURCE_DIR/data/photos/0.png")"

    # --- a stroke on the left, then the clicks over the right ----------------
    e2e_drag 150,300 165,303 180,306 195,309 210,312 225,315 240,318
    shot=$(e2e_shot_until 20 "$name-stroke" e2e_stroke_drawn) || e2e_fail "$name: the drag drew no ribbon"
    lit=$(e2e_count_nonzero "$shot")
    e2e_move 900 700
    "$clicks"
    # Nothing to wait for when nothing may change: the same ribbon, pixel for
    # pixel, over a second of frames.
    for i in 1 2 3 4 5; do
        after=$(e2e_shot "$name-after-clicks-$i")
        now=$(e2e_count_nonzero "$after")
        [ "$now" -eq "$lit" ] || e2e_fail "$name: after the clicks $now pixels lit, before them $lit ($after)"
        sleep 0.2
    done

    # --- the same inside a held left drag: one stroke, to its end ------------
    xdotool mousemove 700 500 mousedown 1 sleep 0.02 mousemove 715 503 sleep 0.02 mousemove 730 506
    "$in_drag"
    xdotool sleep 0.02 mousemove 775 515 sleep 0.02 mousemove 790 518 sleep 0.02 mousemove 805 521 mouseup 1
    E2E_DRAG_END="805 521"
    shot=$(e2e_shot_until 20 "$name-held-drag" e2e_stroke_drawn) || e2e_fail "$name: the drag did not go on past them"
    [ "$(e2e_count_nonzero "${shot}[640x1024+0+0]")" -eq "$lit" ] || e2e_fail "$name: the first ribbon changed ($shot)"

    e2e_quit
done
e2e_log "ok"
