# The demo's fonts in the real engine: the .mft files read, the global fallback font opened from
# fonts/global.ttf at start, and a UTF-8 line whose Greek and Cyrillic letters come from it.
orvek_e2e(fonts_demo_res --program $<TARGET_FILE:test_prog_fonts> --res ${PROJECT_SOURCE_DIR}/examples/demo/res --exit 0
  --program-id orvek-fonts-demo-res
  --expect "TrueType font 'fonts/global.ttf' rendering initialized."
  --expect "..caching font 'fonts/title.mft'"
  --expect "Font size 41px."
  --expect "fonts-prog: title width"
  --expect "Adding glyph unicode 917."
  --expect "fonts-prog: utf8 line width"
  --expect "fonts-prog: shutdown"
  --absent "Unable to load font"
  --absent "Missing unicode")
