#!/usr/bin/env bash
# The real sketch started with some of its standard descriptors closed, as a
# launcher that closed its own leaves it (`ribbons 1>&- 2>&-`): in each of the
# seven ways (standard input, output or error alone, each pair, all three)
# the shipped photo must load and draw its ribbons after a drag, and Esc must
# end the sketch with status 0. Whatever of stdout and stderr is left open
# must stay empty: no warning that the photo could not be loaded.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_begin

# The descriptors closed, one row each.
ways=("0" "1" "2" "0 1" "0 2" "1 2" "0 1 2")

# Fails when what was written to the descriptors of 1 and 2 left open is
# not empty.
quiet_where_open() {
    local closed=$1 fd log
    for fd in 1 2; do
        case " $closed " in *" $fd "*) continue ;; esac
        log=$RIBBONS_STDOUT
        [ "$fd" = 1 ] || log=$RIBBONS_STDERR
        [ ! -s "$log" ] || e2e_fail "closed $closed: descriptor $fd is not empty: $(head -c 2000 "$log")"
    done
}

for closed in "${ways[@]}"; do
    e2e_log "closed: $closed"
    # shellcheck disable=SC2086  # one word a descriptor
    e2e_launch "$(e2e_workdir "$RIBBONS_SOURCE_DIR/data/photos/0.png")" $closed
    e2e_wait_shown
    # The photo is loaded before the first frame: a warning would be out.
    quiet_where_open "$closed"
    # shellcheck disable=SC2046
    e2e_drag $(e2e_arc 640 540 330 200 340 60)
    e2e_shot_until "$E2E_WAIT_LIMIT" "closed-${closed// /-}" e2e_stroke_drawn 20000 >/dev/null \
        || e2e_fail "closed $closed: the shipped photo drew no ribbon"
    e2e_quit
    quiet_where_open "$closed"
    e2e_log "closed $closed: first frame after $RIBBONS_START_MS ms, ribbons drawn, status 0"
done
e2e_log "ok"
