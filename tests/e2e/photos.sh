# Photos other than a 32-bit one of 91 rows or more, in a temporary data
# folder: a missing photo draws nothing and logs one warning naming the file;
# a photo of 10 rows repeats its top row for the strands above it; a grey one
# draws grey, and a 16-bit grey one as bright as 8-bit grey of its high byte.
# None of them crashes the sketch: Esc still ends it with status 0.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# counts FILE[REGION]: sets R, G and B to the numbers of pixels with that
# channel above 0.
counts() { read -r R G B < <(e2e_channel_counts "$1"); }

no_warning() {
    ! grep -q 'OF_WARNING' "$RIBBONS_STDERR" || e2e_fail "$1: unexpected warning: $(grep OF_WARNING "$RIBBONS_STDERR")"
}

e2e_begin

# --- no photo at all -------------------------------------------------------
e2e_start "$(e2e_workdir)"
# shellcheck disable=SC2046
e2e_drag $(e2e_arc 640 540 330 200 340 60)
e2e_stays_black missing
e2e_drag 300,500 315,500 330,500 345,500 360,500 375,500 390,500 405,500
e2e_stays_black missing-again
e2e_quit
warnings=$(grep -c '^OF_WARNING: .*photos/0\.png' "$RIBBONS_STDERR" || true)
[ "$warnings" -eq 1 ] || {
    cat "$RIBBONS_STDERR" >&2
    e2e_fail "missing photo: $warnings warning lines naming photos/0.png on stderr, expected exactly 1"
}
e2e_log "missing photo logged: $(grep '^OF_WARNING: ' "$RIBBONS_STDERR")"

# --- 10 rows: the top row (row 9 from the bottom) lime, the 9 below it blue.
# Strands 0-8 are blue, every strand from 9 up takes the top row: green. ----
photo=$E2E_TMP/ten-rows.png
"$E2E_CONVERT" -size 640x1 xc:lime -size 640x9 xc:blue -append PNG32:"$photo"
e2e_expect_png "$photo" 6 640x10
e2e_start "$(e2e_workdir "$photo")"
# Rightwards along y = 500: strand 0 lies at y = 525, strand 9 at about 520,
# strand 90 at about 475.5 (see ribbon_colours.sh).
e2e_drag 300,500 315,500 330,500 345,500 360,500 375,500 390,500 405,500
shot=$(e2e_shot_until 20 ten-rows e2e_stroke_drawn 1000) || e2e_fail "10 rows: no ribbon"
counts "$shot"
[ "$R" -eq 0 ] || e2e_fail "10 rows: red in the ribbon"
counts "${shot}[60x34+340+481]"   # y 481-514: strands 21-90
[ "$B" -eq 0 ] || e2e_fail "10 rows: blue among the strands that repeat the top row"
[ "$G" -gt 1500 ] || e2e_fail "10 rows: too little green ($G)"
# y 522-524: strands 0-5, blue
[ "$(e2e_count_dominant "${shot}[60x3+340+522]" B G 0)" -gt 60 ] || e2e_fail "10 rows: no blue for the strands of the lowest rows"
e2e_quit
no_warning "10 rows"

# --- 8-bit grey: every strand grey, red = green = blue ------------------------
photo=$E2E_TMP/grey.png
"$E2E_CONVERT" -size 200x640 gradient:gray90-gray30 -rotate 90 -colorspace Gray \
    -define png:color-type=0 -define png:bit-depth=8 PNG:"$photo"
e2e_expect_png "$photo" 0 640x200
e2e_start "$(e2e_workdir "$photo")"
# shellcheck disable=SC2046
e2e_drag $(e2e_arc 640 540 330 200 340 60)
shot=$(e2e_shot_until 20 grey e2e_stroke_drawn 20000) || e2e_fail "grey: no ribbon"
for pair in "R G" "G R" "G B" "B G"; do
    # shellcheck disable=SC2086
    n=$(e2e_count_dominant "$shot" $pair)
    [ "$n" -eq 0 ] || e2e_fail "grey: $n pixels where ${pair% *} exceeds ${pair#* }"
done
e2e_quit
no_warning grey

# --- deep grey: a 16-bit grey photo draws as bright as an 8-bit one of its
# high byte (0x4040 as 64, not stretched to the photo's one value and so as
# white). Ribbons are blended and antialiased, so each 16-bit run is held
# against an 8-bit run of the same drag rather than against a fixed level. --

# grey_photo FILE DEPTH SAMPLE: a 640x200 PNG of grey, DEPTH bits deep, every
# pixel the byte SAMPLE (a 16-bit pixel holds it twice: 0x40 gives 0x4040),
# written from an exact netpbm source.
grey_photo() {
    local file=$1 depth=$2 sample=$3
    local maxval=255 bytes=$((640 * 200))
    [ "$depth" -eq 8 ] || { maxval=65535; bytes=$((bytes * 2)); }
    local octal
    octal=$(printf '%03o' "$sample")
    { printf 'P5\n640 200\n%d\n' "$maxval"; head -c "$bytes" /dev/zero | tr '\0' "\\$octal"; } >"$file.pgm"
    "$E2E_CONVERT" "$file.pgm" -define png:color-type=0 -define png:bit-depth="$depth" PNG:"$file"
    local kind
    kind=$(e2e_png_color_type "$file")
    [ "$kind" = "0 $depth" ] || e2e_fail "$file is colour type/depth '$kind', wanted '0 $depth'"
}

# brightest_drawn NAME DEPTH SAMPLE: draws the same arc over such a photo and
# sets BRIGHTEST to the brightest channel value on the screen (0-255).
brightest_drawn() {
    local name=$1
    grey_photo "$E2E_TMP/$name.png" "$2" "$3"
    e2e_start "$(e2e_workdir "$E2E_TMP/$name.png")"
    # shellcheck disable=SC2046
    e2e_drag $(e2e_arc 640 540 330 200 340 60)
    shot=$(e2e_shot_until 20 "$name" e2e_stroke_drawn 20000) || e2e_fail "$name: no ribbon"
    BRIGHTEST=$("$E2E_CONVERT" "$shot" -format '%[fx:round(255*maxima)]\n' info:)
    e2e_quit
    no_warning "$name"
}

# name of the 8-bit run, name of the 16-bit run, the sample byte
for pair in "grey8-64 grey16-4040 64" "grey8-255 grey16-ffff 255"; do
    read -r eight sixteen sample <<<"$pair"
    brightest_drawn "$eight" 8 "$sample"
    expected=$BRIGHTEST
    brightest_drawn "$sixteen" 16 "$sample"
    e2e_log "brightest pixel: $eight $expected, $sixteen $BRIGHTEST"
    [ "$expected" -le "$sample" ] || e2e_fail "$eight: brightest pixel $expected above the photo's $sample"
    diff=$((BRIGHTEST - expected))
    [ "${diff#-}" -le 4 ] || e2e_fail "$sixteen: brightest pixel $BRIGHTEST, the 8-bit photo's $expected"
done
e2e_log "ok"
