# The ribbons carry the photo's colours over black: strand U takes row U
# counted from the photo's bottom, strand 0 on the right-hand side of the
# direction of drawing, and nothing above row 90 ever shows. Checked on photos
# made here, 32-bit and 24-bit, and on the shipped one, through the real binary
# under Xvfb.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# counts FILE[REGION]: sets R, G and B to the numbers of pixels with that
# channel above 0.
counts() { read -r R G B < <(e2e_channel_counts "$1"); }

# bands FORMAT TYPE: a 640x200 photo in ImageMagick's FORMAT (PNG32, PNG24),
# of PNG colour type TYPE: bottom 45 rows blue, the 46 above them green, the
# top 109 red. Only blue and green may show: red would mean rows counted from
# the top, rows past the 91st read, or (24-bit) pixels read 4 bytes apart.
bands() {
    local format=$1 type=$2
    local photo=$E2E_TMP/bands-$format.png
    "$E2E_CONVERT" -size 640x109 xc:red -size 640x46 xc:lime -size 640x45 xc:blue -append "$format:$photo"
    e2e_expect_png "$photo" "$type" 640x200
    e2e_start "$(e2e_workdir "$photo")"

    # A short straight stroke from left to right along y = 500: the ribbon
    # lies across y = 475 to 525, rows 0-44 (blue) on one side of the stroke,
    # rows 45-90 (green) on the other. Drawn rightwards on a screen whose y
    # grows downwards, strand 0 is below the line (greater y).
    e2e_drag 300,500 315,500 330,500 345,500 360,500 375,500 390,500 405,500
    local shot
    shot=$(e2e_shot_until 20 "straight-$format" e2e_stroke_drawn 1000) || e2e_fail "$format: the straight stroke drew no ribbon"
    counts "$shot"
    [ "$R" -eq 0 ] || e2e_fail "$format: red in the ribbon: $R pixels"
    counts "${shot}[60x14+340+481]"   # y 481-494: strands 63-90, green
    [ "$B" -eq 0 ] || e2e_fail "$format: blue above the stroke: strands in the wrong order"
    [ "$G" -gt 400 ] || e2e_fail "$format: no green band above the stroke ($G pixels)"
    counts "${shot}[60x14+340+506]"   # y 506-519: strands 0-27, blue
    [ "$G" -eq 0 ] || e2e_fail "$format: green below the stroke: strands in the wrong order"
    [ "$B" -gt 400 ] || e2e_fail "$format: no blue band below the stroke ($B pixels)"
    # Nothing far from the stroke: the ribbon of a short stroke is 50 pixels wide.
    [ "$("$E2E_CONVERT" "$shot" -fill black -draw "rectangle 0,460 1279,539" -format "%[max]" info:)" = 0 ] \
        || e2e_fail "$format: lit pixels far from a short stroke"

    e2e_key space
    e2e_shot_until 20 "cleared-$format" e2e_is_black >/dev/null || e2e_fail "$format: space did not clear"

    # A long curved stroke: 61 points on an arc, trimmed to 50, so the ribbon
    # fans out toward its oldest end. Still only the two bands' colours.
    # shellcheck disable=SC2046
    e2e_drag $(e2e_arc 640 540 330 200 340 60)
    shot=$(e2e_shot_until 20 "curve-$format" e2e_stroke_drawn 20000) || e2e_fail "$format: the curved stroke drew no wide ribbon"
    counts "$shot"
    [ "$R" -eq 0 ] || e2e_fail "$format: red in the curved ribbon: $R pixels"
    [ "$G" -gt 2000 ] || e2e_fail "$format: too little green in the curved ribbon: $G"
    [ "$B" -gt 2000 ] || e2e_fail "$format: too little blue in the curved ribbon: $B"
    e2e_quit
    ! grep -q 'OF_WARNING' "$RIBBONS_STDERR" || e2e_fail "$format: a warning for a good photo: $(grep OF_WARNING "$RIBBONS_STDERR")"
}

e2e_begin
bands PNG32 6
bands PNG24 2

# --- the shipped photo: its lowest 91 rows are red petals and green leaves,
# with no pixel bluer than it is red or green. Which columns show depends on
# the stroke's random start column, so only the mix of tones is checked: of
# the pixels with a clear hue, next to none may be blue. ------------------
e2e_start "$(e2e_workdir "$RIBBONS_SOURCE_DIR/data/photos/0.png")"
# shellcheck disable=SC2046
e2e_drag $(e2e_arc 640 540 330 200 340 60)
shot=$(e2e_shot_until 20 shipped e2e_stroke_drawn 20000) || e2e_fail "the shipped photo drew no ribbon"
lit=$(e2e_count_nonzero "$shot")
bluish=$(e2e_count_dominant "$shot" B RG 8)
reddish=$(e2e_count_dominant "$shot" R G 8)
greenish=$(e2e_count_dominant "$shot" G R 8)
e2e_log "shipped photo: $lit lit pixels, $reddish red, $greenish green, $bluish blue"
[ $((reddish + greenish)) -ge 2000 ] || e2e_fail "too few red or green pixels: $reddish red, $greenish green of $lit"
[ $((bluish * 100)) -le $((reddish + greenish)) ] || e2e_fail "blue tones in the ribbon: $bluish blue against $reddish red, $greenish green"
e2e_quit
e2e_log "ok"
