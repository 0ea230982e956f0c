# A missing resource (bitmaps here; sounds alike where a sound device loads them) names itself and the places it was looked for, and a bitmap that never loaded
# gets no misleading renderer message. Warnings reach standard error under the automation switch
# even when developer.xml logs only SYSTEM lines.
orvek_e2e(missing_resource --program $<TARGET_FILE:test_prog_missing_resource>
  --res ${CMAKE_CURRENT_SOURCE_DIR}/missing_resource_res --program-id orvek-missing-resource-${build_label} --exit 0
  --expect "not found: 'images/typo.png' (searched res://"
  --expect "Unable to load bitmap 'images/typo.png'."
  --expect "not found: 'images/typo' as .png, .jpg, .tga or .bms (searched res://"
  --expect "Unable to load bitmap 'images/typo' without extension."
  --expect "not found: 'res://images/elsewhere.png' (searched res://)"
  --expect "missing-prog: asked for 3 bitmaps and 1 sound"
  --absent "Unable to upload bitmap")
