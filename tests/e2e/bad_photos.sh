#!/usr/bin/env bash
# The real sketch on every kind of photo a user may drop in as
# data/photos/0.png: the shipped one, none at all, files that are no picture
# or no regular file, files crafted to cost a trusting reader dearly (headers
# claiming huge pictures, a chunk running far past the end, a TIFF tile
# claim, a JPEG thumbnail claim, a flood of PNG text chunks, a progressive
# JPEG of 10,000 scans, gigabytes of zeros after a PNG's image), floating-
# point pictures, TIFFs over which libtiff complains on stderr, and pictures
# of every depth, format and of extreme sizes.
#
# Each run must show its first full-screen frame in time: a photo decoded at
# once within 3 times the shipped photo's first frame (measured in the same
# run) plus 2 s; one that costs the decoder seconds (the costly files and the
# valid ones at the pixel limit) within the decoder's time bound on the
# clock (120 s) plus that margin. Each must take a drag, stay within 100 MiB of
# the shipped photo's peak resident memory (VmHWM), plus the file's own size,
# which the sketch holds while it is decoded, and, just after the first
# frame, of its resident memory (VmRSS), compared within the same build (the
# sanitizers add their own), and end with status 0 on Esc, without a crash or
# a sanitizer report (in the sanitizer build RIBBONS_BINARY is instrumented).
# A photo with pixels must draw ribbons and print nothing on stderr; one
# without must leave the screen black and print the one warning line naming
# photos/0.png, and nothing else. A costly file whose picture is itself sound
# may do either, as its decode ends within the bounds or not.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_begin

[ -x "${RIBBONS_HOSTILE_PHOTOS:-}" ] || e2e_fail "RIBBONS_HOSTILE_PHOTOS (make_hostile_photos) is not set"
command -v opj_compress >/dev/null || e2e_fail "opj_compress (libopenjp2-tools) is not installed"

photos=$E2E_TMP/photos
mkdir -p "$photos"

FIRST_FRAME_MARGIN_MS=2000
# The decoder's bound on the clock (kit::kDecodeBounds): a decode that goes on
# is stopped at 30 s of processor time, and at 120 s on the clock.
DECODE_CLOCK_MS=120000
MEMORY_MARGIN_KIB=$((100 * 1024))
# AddressSanitizer keeps up to 256 MiB of freed blocks in its quarantine, and
# every frame frees some: its peak would tell how long a run drew, by tens of
# MiB from one run to the next. With a quarantine of 1 MiB the peak is what
# was in use.
if e2e_sanitized; then
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=1:thread_local_quarantine_size_kb=64"
fi

# Bright colours top to bottom, so that every strand of a ribbon shows.
colours='#ff4000-#2060ff'
make_photos() {
    cp "$RIBBONS_SOURCE_DIR/data/photos/0.png" "$photos/shipped.png"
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
    # Made here, not kept in the repository: 64 MiB of pixels, a small file.
    "$E2E_CONVERT" -size 4096x4096 gradient:"$colours" -alpha set PNG32:"$photos/4096.png"
    "$E2E_CONVERT" -size 4096x4096 gradient:"$colours" -alpha set -depth 16 \
        -define png:color-type=6 -define png:bit-depth=16 PNG64:"$photos/4096-rgba64.png"
    "$E2E_CONVERT" -size 4096x4096 gradient:"$colours" -alpha set -interlace PNG PNG32:"$photos/4096-adam7.png"
    "$E2E_CONVERT" -size 4096x4096 gradient:"$colours" -interlace JPEG -quality 92 JPEG:"$photos/4096-progressive.jpg"
    "$E2E_CONVERT" -size 640x400 gradient:"$colours" GIF:"$photos/picture.gif"
    "$E2E_CONVERT" -size 640x400 gradient:"$colours" HDR:"$photos/radiance.hdr"
    # Not regular files; e2e_workdir copies them as what they are.
    mkfifo "$photos/fifo.png"
    mkdir "$photos/folder.png"
    ln -s /dev/zero "$photos/zero.png"
    # claim-65535.png, claim-30000.png, overrun.png (a few dozen bytes each),
    # tile-claim.tif, thumbnail-claim.jpg, text-flood.png, many-scans.jpg,
    # trailing-zeros.png and float.exr.
    "$RIBBONS_HOSTILE_PHOTOS" "$photos"
    # The costliest valid picture to decode: opj_compress's default, lossless,
    # of the noisy 16-bit RGBA picture, some 96 MB.
    opj_compress -i "$photos/noisy-rgba64.pam" -o "$photos/4096-rgba64.jp2" >/dev/null \
        || e2e_fail "opj_compress could not code the noisy picture"
    rm "$photos/noisy-rgba64.pam"
    # libtiff prints some 60 lines over either; FreeImage cannot bring 32-bit
    # floats down to 8 bits, but reads the 8-bit one.
    "$E2E_CONVERT" -size 640x400 gradient:"$colours" -alpha set -depth 32 \
        -define quantum:format=floating-point -compress Zip TIFF:"$photos/float-tiff.png"
    "$E2E_CONVERT" -size 640x400 gradient:"$colours" -alpha set -depth 8 TIFF:"$photos/rgba-tiff.png"
}

# name | file under $photos ('' for no photo) | pixels, none, or either (a
# costly file whose picture is sound) | what identify must say (colour type,
# bit depth, size; '' where it is no PNG to look at) | quick, or slow for a
# decode that may take seconds.
# The shipped photo comes first: its run sets the baselines.
cases=(
    "shipped photo|shipped.png|pixels|6 8 640x400|quick"
    "missing||none||quick"
    "empty file|empty.png|none||quick"
    "text file named .png|text.png|none||quick"
    "truncated PNG|truncated.png|none||quick"
    "24-bit RGB|rgb24.png|pixels|2 8 640x400|quick"
    "8-bit grey|grey8.png|pixels|0 8 640x400|quick"
    "8-bit palette|palette8.png|pixels|3 8 640x400|quick"
    "16 bits per channel RGB|rgb48.png|pixels|2 16 640x400|quick"
    "16 bits per channel RGBA|rgba64.png|pixels|6 16 640x400|quick"
    "1 x 1|1x1.png|pixels|6 8 1x1|quick"
    "1 x 200|1x200.png|pixels|6 8 1x200|quick"
    "5000 x 91|5000x91.png|pixels|6 8 5000x91|quick"
    "640 x 10|640x10.png|pixels|6 8 640x10|quick"
    "4096 x 4096|4096.png|pixels|6 8 4096x4096|slow"
    "4096 x 4096, 16 bits per channel RGBA|4096-rgba64.png|pixels|6 16 4096x4096|slow"
    "4096 x 4096 interlaced (Adam7)|4096-adam7.png|pixels|6 8 4096x4096|slow"
    "4096 x 4096 progressive JPEG|4096-progressive.jpg|pixels||slow"
    "4096 x 4096 lossless JPEG 2000, 16 bits per channel RGBA|4096-rgba64.jp2|pixels||slow"
    "GIF|picture.gif|pixels||quick"
    "FIFO with no writer|fifo.png|none||quick"
    "directory|folder.png|none||quick"
    "link to /dev/zero|zero.png|none||quick"
    "header claiming 65535 x 65535|claim-65535.png|none||quick"
    "header claiming 30000 x 30000|claim-30000.png|none||quick"
    "text chunk running 2 GiB past the end|overrun.png|none||quick"
    "32-bit float TIFF, libtiff complaining|float-tiff.png|none||quick"
    "Radiance HDR, floating point|radiance.hdr|none||quick"
    "OpenEXR, floating point|float.exr|none||quick"
    "8-bit RGBA TIFF, libtiff complaining|rgba-tiff.png|pixels||quick"
    "TIFF tile claiming 65520 x 65520|tile-claim.tif|none||slow"
    "JPEG Exif thumbnail claiming 12000 x 12000|thumbnail-claim.jpg|either||slow"
    "PNG with 100 zTXt chunks of 8 MB|text-flood.png|either|2 8 640x400|slow"
    "progressive JPEG of 10,000 scans|many-scans.jpg|either||slow"
    "4 GiB of zeros after a PNG's image|trailing-zeros.png|either|2 8 4096x4096|slow"
)

describe() {
    "$E2E_IDENTIFY" -ping -format '%[png:IHDR.color_type] %[png:IHDR.bit_depth] %wx%h\n' "$1" 2>/dev/null |
        sed 's/ ([^)]*)//'
}

# The running sketch's resident memory now (VmRSS), in KiB.
resident_kib() {
    local kib
    kib=$(awk '/^VmRSS:/ { print $2 }' "/proc/$RIBBONS_PID/status" 2>/dev/null) || true
    [ -n "$kib" ] || e2e_fail "no VmRSS for pid $RIBBONS_PID"
    echo "$kib"
}

sanitizer_report() {
    grep -E 'ERROR: (Address|Leak)Sanitizer|runtime error:|Sanitizer:DEADLYSIGNAL|^SUMMARY: ' "$1"
}

make_photos

warning="OF_WARNING: Mode9: could not load the photo data/photos/0.png; no ribbons will be drawn"

tried=0
drew=0
warned=0
baseline_kib=""
baseline_rss_kib=""
shipped_ms=""
figures=""
for row in "${cases[@]}"; do
    IFS='|' read -r name file kind want pace <<<"$row"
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
    if [ -z "$shipped_ms" ]; then
        e2e_start "$dir"
        shipped_ms=$RIBBONS_START_MS
    else
        margin_ms=$((3 * shipped_ms + FIRST_FRAME_MARGIN_MS))
        limit_ms=$margin_ms
        [ "$pace" = quick ] || limit_ms=$((DECODE_CLOCK_MS + margin_ms))
        e2e_start "$dir" $((limit_ms / 1000 + 5))
        [ "$RIBBONS_START_MS" -le "$limit_ms" ] \
            || e2e_fail "$name: first full-screen frame after $RIBBONS_START_MS ms, more than $limit_ms"
    fi
    rss_kib=$(resident_kib)
    baseline_rss_kib=${baseline_rss_kib:-$rss_kib}
    [ "$rss_kib" -le $((baseline_rss_kib + MEMORY_MARGIN_KIB)) ] \
        || e2e_fail "$name: resident memory after the first frame $((rss_kib / 1024)) MiB, the shipped photo's $((baseline_rss_kib / 1024)) MiB"
    e2e_drag $(e2e_arc 640 512 300 200 470 40)

    # A costly file with a sound picture: what it printed tells which way
    # its decode went.
    if [ "$kind" = either ]; then
        kind=none
        [ -s "$RIBBONS_STDERR" ] || kind=pixels
    fi
    tag=${file%.*}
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
    peak_kib=$(e2e_peak_kib)
    baseline_kib=${baseline_kib:-$peak_kib}
    file_kib=0
    [ -f "$photo" ] && file_kib=$(($(stat -c %s "$photo") / 1024))
    [ "$peak_kib" -le $((baseline_kib + MEMORY_MARGIN_KIB + file_kib)) ] \
        || e2e_fail "$name: peak resident memory $((peak_kib / 1024)) MiB, the shipped photo's $((baseline_kib / 1024)) MiB"
    e2e_quit
    figures+=$(printf '\n  %-44s %-6s first frame %5d ms, peak %4d MiB (%+d MiB), resident %+d MiB' "$name" "$kind" \
        "$RIBBONS_START_MS" $((peak_kib / 1024)) $(((peak_kib - baseline_kib) / 1024)) \
        $(((rss_kib - baseline_rss_kib) / 1024)))

    if report=$(sanitizer_report "$RIBBONS_STDERR"); then
        e2e_fail "$name: sanitizer report: $report"
    fi
    # Nothing of the decoders' own: stderr is the one warning or nothing.
    if [ "$kind" = pixels ]; then
        [ ! -s "$RIBBONS_STDERR" ] || e2e_fail "$name: stderr is not empty although the photo loaded: $(head -c 2000 "$RIBBONS_STDERR")"
    else
        [ "$(cat "$RIBBONS_STDERR")" = "$warning" ] && [ "$(wc -l <"$RIBBONS_STDERR")" -eq 1 ] \
            || e2e_fail "$name: stderr is not the one warning line: $(head -c 2000 "$RIBBONS_STDERR")"
        warned=$((warned + 1))
    fi
    [ ! -s "$RIBBONS_STDOUT" ] || e2e_fail "$name: stdout is not empty: $(head -c 2000 "$RIBBONS_STDOUT")"
    tried=$((tried + 1))
done

echo "bad photos: $tried photos tried, $drew drew ribbons, $warned logged the one warning and nothing else," \
    "every one ended with status 0 on Esc:$figures"
