#!/usr/bin/env bash
# The real sketch on every kind of photo a user may drop in as
# data/photos/0.png: none at all, files that are no picture, and pictures of
# every depth and of extreme sizes. Each run gets a drag and Esc. Every one
# must run without a crash or a sanitizer report (in the sanitizer build
# RIBBONS_BINARY is instrumented) and end with status 0; a photo with pixels
# must draw ribbons, one without must leave the screen black and log its one
# warning line naming photos/0.png.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_begin

photos=$E2E_TMP/photos
mkdir -p "$photos"

# Bright colours top to bottom, so that every strand of a ribbon shows.
colours='#ff4000-#2060ff'
make_photos() {
    : >"$photos/empty.png"
    echo "this is a text file, not a picture" >"$photos/text.png"
    "$E2E_CONVERT" -size 640x400 gradient:"$colours" -alpha set PNG32:"$photos/whole.png"
    # Cut inside the image data: the header is sound, the pixels are not there.
    head -c 1000 "$photos/whole.png" >"$photos/truncated.png"
    "$E2E_CONVERT" -size 640x400 gradient:"$colours" \
        -define png:color-type=2 -define png:bit-depth=8 PNG24:"$photos/rgb24.png"
    "$E2E_CONVERT" -size 640x400 gradient:'#a0a0a0-#ffffff' -colorspace Gray \
        -define png:color-type=0 -define png:bit-depth=8 "$photos/grey8.png"
    "$E2E_CONVERT" -size 640x400 gradient:"$colours" PNG8:"$photos/palette8.png"
    "$E2E_CONVERT" -size 640x400 gradient:"$colours" -depth 16 \
        -define png:color-type=2 -define png:bit-depth=16 PNG48:"$photos/rgb48.png"
    "$E2E_CONVERT" -size 640x400 gradient:"$colours" -alpha set -depth 16 \
        -define png:color-type=6 -define png:bit-depth=16 PNG64:"$photos/rgba64.png"
    "$E2E_CONVERT" -size 1x1 xc:'#ffa020' -alpha set PNG32:"$photos/1x1.png"
    "$E2E_CONVERT" -size 1x200 gradient:"$colours" -alpha set PNG32:"$photos/1x200.png"
    "$E2E_CONVERT" -size 5000x91 gradient:"$colours" -alpha set PNG32:"$photos/5000x91.png"
    "$E2E_CONVERT" -size 640x10 gradient:"$colours" -alpha set PNG32:"$photos/640x10.png"
}

# name | file under $photos ('' for no photo) | pixels or none | what identify
# must say (colour type, bit depth, size; '' where it is no picture)
cases=(
    "missing||none|"
    "empty file|empty.png|none|"
    "text file named .png|text.png|none|"
    "truncated PNG|truncated.png|none|"
    "24-bit RGB|rgb24.png|pixels|2 8 640x400"
    "8-bit grey|grey8.png|pixels|0 8 640x400"
    "8-bit palette|palette8.png|pixels|3 8 640x400"
    "16 bits per channel RGB|rgb48.png|pixels|2 16 640x400"
    "16 bits per channel RGBA|rgba64.png|pixels|6 16 640x400"
    "1 x 1|1x1.png|pixels|6 8 1x1"
    "1 x 200|1x200.png|pixels|6 8 1x200"
    "5000 x 91|5000x91.png|pixels|6 8 5000x91"
    "640 x 10|640x10.png|pixels|6 8 640x10"
)

describe() {
    "$E2E_IDENTIFY" -format '%[png:IHDR.color_type] %[png:IHDR.bit_depth] %wx%h\n' "$1" 2>/dev/null |
        sed 's/ ([^)]*)//'
}

sanitizer_report() {
    grep -E 'ERROR: (Address|Leak)Sanitizer|runtime error:|Sanitizer:DEADLYSIGNAL|^SUMMARY: ' "$1"
}

make_photos

tried=0
drew=0
warned=0
for row in "${cases[@]}"; do
    IFS='|' read -r name file kind want <<<"$row"
    photo=""
    if [ -n "$file" ]; then
        photo=$photos/$file
        if [ -n "$want" ]; then
            got=$(describe "$photo")
            [ "$got" = "$want" ] || e2e_fail "$name: the test photo is '$got', wanted '$want'"
        fi
    fi
    e2e_log "$name"
    dir=$(e2e_workdir "$photo")
    e2e_start "$dir"
    e2e_drag $(e2e_arc 640 512 300 200 470 40)

    tag=${file%.png}
    if [ "$kind" = pixels ]; then
        e2e_shot_until "$E2E_WAIT_LIMIT" "ribbons-${tag}" e2e_has_nonblack >/dev/null \
            || e2e_fail "$name: no ribbons on the screen after a drag"
        drew=$((drew + 1))
    else
        # Sixty frames at the sketch's pace; without colours nothing is drawn.
        sleep 1
        shot=$(e2e_shot "black-${tag:-missing}")
        e2e_is_black "$shot" || e2e_fail "$name: something was drawn without a photo ($shot)"
    fi
    e2e_quit

    if report=$(sanitizer_report "$RIBBONS_STDERR"); then
        e2e_fail "$name: sanitizer report: $report"
    fi
    warnings=$(grep -c '^OF_WARNING: ' "$RIBBONS_STDERR" || true)
    if [ "$kind" = pixels ]; then
        [ "$warnings" -eq 0 ] || e2e_fail "$name: warned although the photo loaded: $(cat "$RIBBONS_STDERR")"
    else
        [ "$warnings" -eq 1 ] || e2e_fail "$name: $warnings warning lines, expected 1: $(cat "$RIBBONS_STDERR")"
        grep '^OF_WARNING: ' "$RIBBONS_STDERR" | grep -q 'photos/0\.png' \
            || e2e_fail "$name: the warning does not name photos/0.png: $(cat "$RIBBONS_STDERR")"
        warned=$((warned + 1))
    fi
    tried=$((tried + 1))
done

echo "bad photos: $tried photos tried, $drew drew ribbons, $warned logged the warning, every one ended with status 0 on Esc"
