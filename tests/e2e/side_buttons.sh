# A mouse's side buttons (X's buttons 8 and 9, back and forward) through the
# real binary, after a stroke and in the middle of a held left drag. A click
# must start no stroke (four empty ones would push the drawing out) and a
# press must end no drag; only the three buttons draw.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

side_clicks() { xdotool click --repeat 3 --delay 30 8 click --repeat 3 --delay 30 9; }

e2e_begin
e2e_start "$(e2e_workdir "$RIBBONS_SOURCE_DIR/data/photos/0.png")"

# --- a stroke on the left, then side clicks over the right -------------------
e2e_drag 150,300 165,303 180,306 195,309 210,312 225,315 240,318
shot=$(e2e_shot_until 20 stroke e2e_stroke_drawn) || e2e_fail "the drag drew no ribbon"
lit=$(e2e_count_nonzero "$shot")
e2e_move 900 700
side_clicks
# Six clicks would have started six empty strokes and dropped the ribbon;
# nothing may change, so the same ribbon, pixel for pixel, over a second.
for i in 1 2 3 4 5; do
    after=$(e2e_shot "after-side-clicks-$i")
    now=$(e2e_count_nonzero "$after")
    [ "$now" -eq "$lit" ] || e2e_fail "after the side clicks $now pixels lit, before them $lit ($after)"
    sleep 0.2
done

# --- side presses while the left button drags: one stroke -------------------
# Were they presses, each would start a stroke (three of them, with the drag's
# and the first, push the first ribbon out) and the first release would end
# the drag, so that its end would not be drawn.
xdotool mousemove 700 500 mousedown 1 sleep 0.02 mousemove 715 503 sleep 0.02 mousemove 730 506
xdotool mousedown 8 sleep 0.02 mousemove 745 509 sleep 0.02 mouseup 8 sleep 0.02 mousemove 760 512
xdotool mousedown 9 sleep 0.02 mouseup 9 sleep 0.02 mousedown 8 sleep 0.02 mouseup 8
xdotool sleep 0.02 mousemove 775 515 sleep 0.02 mousemove 790 518 sleep 0.02 mousemove 805 521 mouseup 1
E2E_DRAG_END="805 521"
shot=$(e2e_shot_until 20 held-drag e2e_stroke_drawn) || e2e_fail "the drag did not go on past the side presses"
[ "$(e2e_count_nonzero "${shot}[640x1024+0+0]")" -eq "$lit" ] || e2e_fail "the first ribbon changed ($shot)"

e2e_quit
e2e_log "ok"
