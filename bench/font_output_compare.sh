#!/usr/bin/env bash
# Generates a set of fonts with two builds of orvek-mftgen and compares the written .mft files and
# the printed glyph lists byte for byte: a change that is meant to make generation faster must not
# change what it produces.
#   bench/font_output_compare.sh OLD_MFTGEN NEW_MFTGEN [WORK_FOLDER]
# Fonts: every DejaVu face at sizes from 8 to 300 px (300 px reaches the kerning clamp), styles,
# thresholds, spacing, effects, per-glyph settings, a UTF-8 character set, scales and a glyph sheet.
set -euo pipefail
old=$(realpath "$1")
new=$(realpath "$2")
work=${3:-$(mktemp -d)}
mkdir -p "$work"
cd "$work"
dejavu=/usr/share/fonts/truetype/dejavu
[ -d "$dejavu" ] || { echo "fonts-dejavu-core is needed" >&2; exit 2; }

declaration='<?xml version="1.0" encoding="utf-8"?>'
define() {  # define NAME SETTINGS [OTHER ARRAYS]
  printf '%s\n<root><array id="settings">%s</array>%s</root>\n' "$declaration" "$2" "${3:-}" > "$1.mft.xml"
}
names=()
add() { define "$@"; names+=("$1"); }

for face in "$dejavu"/*.ttf; do
  base=$(basename "$face" .ttf)
  for size in 8 13 22 32 48; do
    add "$base-$size" "<node id=\"INPUT\" ttf=\"$face\" size_px=\"$size\"/>"
  done
done
sans=$dejavu/DejaVuSans.ttf
add big-150 "<node id=\"INPUT\" ttf=\"$sans\" size_px=\"150\"/>"
add big-200 "<node id=\"INPUT\" ttf=\"$sans\" size_px=\"200\"/>"
add big-300 "<node id=\"INPUT\" ttf=\"$sans\" size_px=\"300\"/>"
add caps-bold "<node id=\"INPUT\" ttf=\"$sans\" size_px=\"28\" style=\"ALL_CAPS BOLD ITALIC\"/>"
add threshold-low "<node id=\"INPUT\" ttf=\"$sans\" size_px=\"24\"/><node id=\"AUTO_KERN_THRESHOLD\" value=\"0.1\"/>"
add threshold-high "<node id=\"INPUT\" ttf=\"$sans\" size_px=\"24\"/><node id=\"AUTO_KERN_THRESHOLD\" value=\"0.99\"/>"
add no-kern "<node id=\"INPUT\" ttf=\"$sans\" size_px=\"24\"/><node id=\"TAGS\" value=\"DISABLE_KERN_PAIRING\"/>"
add spaced "<node id=\"INPUT\" ttf=\"$sans\" size_px=\"20\"/><node id=\"SPACING\" value=\"3\"/><node id=\"LINE_PADDING_OFFSET\" value=\"4\"/><node id=\"OUTPUT\" scale=\"3/2\"/>" \
  '<array id="effects"><node id="gradient" color_top="#ffd040" color_bottom="#2060ff"/></array>'
add glyph-nodes "<node id=\"INPUT\" ttf=\"$sans\" size_px=\"30\"/><node id=\"SPACING\" value=\"1\"/>" \
  '<array id="glyphs"><node id="65" spacing="2" tags="DISABLE_AUTOKERN"/><node id="86"/><node id="87" span="0"/><node id="84" spacing="-1"/><node id="97"/><node id="111"/></array>'
printf '%s\n<root><array id="STRINGS"><node id="A" to="Grüße, Ζεύς, Жизнь – ½ € ©"/><node id="B" from="kern" to="AVAWAT Ta Yo"/></array></root>\n' \
  "$declaration" > strings.xml
add utf8 "<node id=\"INPUT\" ttf=\"$sans\" size_px=\"26\" strings=\"strings.xml\"/><node id=\"SPACING\" value=\"2\"/>" \
  '<array id="additional_utf_characters"><node id="%"/><node id="@"/><node id="ŋ"/></array>'
add utf8-ascii "<node id=\"INPUT\" ttf=\"$dejavu/DejaVuSerif.ttf\" size_px=\"17\" strings=\"!\"/>"
# A glyph sheet: letters drawn apart on a transparent strip.
convert -background none -fill white -font "$sans" -pointsize 36 -kerning 6 label:'AVWTo.y' sheet.png
add sheet '<node id="INPUT" bitmap="sheet.png"/><node id="SPACING" value="1"/>' \
  '<array id="glyphs"><node id="65"/><node id="86"/><node id="87"/><node id="84"/><node id="111"/><node id="46"/><node id="121"/></array>'

differ=0
for name in "${names[@]}"; do
  for build in old new; do
    binary=$old
    [ $build = new ] && binary=$new
    "$binary" build "$name.mft" --out "$name.$build.mft" --verbose > "$name.$build.txt" 2>&1 || true
    # The report names the file it wrote; everything else must match.
    sed -i "s/$name\.$build\.mft/$name.mft/" "$name.$build.txt"
  done
  for kind in mft txt; do
    if ! cmp -s "$name.old.$kind" "$name.new.$kind"; then
      echo "DIFFERENT: $name.$kind" >&2
      differ=1
    fi
  done
  [ -s "$name.old.mft" ] || { echo "NOT WRITTEN: $name" >&2; differ=1; }
done
count=${#names[@]}
if [ $differ -eq 0 ]; then
  echo "identical: $count fonts (.mft bytes and glyph lists) in $work"
else
  echo "outputs differ (see $work)" >&2
  exit 1
fi
