# The mouse wheel through the real binary: six notches each way, up, down,
# left and right (X's buttons 4 to 7), after a stroke and in the middle of a
# held drag. A notch must start no stroke (four empty ones would push the
# drawing out) and end no drag; the ribbons stay as they were.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

notches() { xdotool click --repeat 6 --delay 20 4 click --repeat 6 --delay 20 5 \
    click --repeat 6 --delay 20 6 click --repeat 6 --delay 20 7; }

e2e_begin
e2e_start "$(e2e_workdir "$RIBBONS_SOURCE_DIR/data/photos/0.png")"

# --- a stroke on the left, then the wheel over the right ---------------------
e2e_drag 150,300 165,303 180,306 195,309 210,312 225,315 240,318
shot=$(e2e_shot_until 20 stroke e2e_stroke_drawn) || e2e_fail "the drag drew no ribbon"
lit=$(e2e_count_nonzero "$shot")
e2e_move 900 700
notches
# Nothing to wait for when nothing may change: the same ribbon, pixel for
# pixel, over a second of frames.
for i in 1 2 3 4 5; do
    after=$(e2e_shot "after-notches-$i")
    now=$(e2e_count_nonzero "$after")
    [ "$now" -eq "$lit" ] || e2e_fail "after the wheel $now pixels lit, before it $lit ($after)"
    sleep 0.2
done

# --- the wheel while the left button drags: the drag goes on to its end -----
xdotool mousemove 700 500 mousedown 1 sleep 0.02 mousemove 715 503 sleep 0.02 mousemove 730 506
notches
xdotool mousemove 745 509 sleep 0.02 mousemove 760 512 sleep 0.02 mousemove 775 515 sleep 0.02 \
    mousemove 790 518 mouseup 1
E2E_DRAG_END="790 518"
shot=$(e2e_shot_until 20 held-drag e2e_stroke_drawn) || e2e_fail "the drag did not go on past the notches"
[ "$(e2e_count_nonzero "${shot}[640x1024+0+0]")" -eq "$lit" ] || e2e_fail "the first ribbon changed ($shot)"

e2e_quit
e2e_log "ok"
