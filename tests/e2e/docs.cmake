# The examples of the documentation pages (docs/*.md), collected into one game folder and run by the
# real engine with the docs test program: each page's example must load and do what the page says.
set(docs_run ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/docs_examples.py
  --docs ${PROJECT_SOURCE_DIR}/docs --pak-tool $<TARGET_FILE:orvek-pak>
  --copy ${PROJECT_SOURCE_DIR}/examples/demo/res/fonts/global.ttf=fonts/global.ttf
  --copy ${PROJECT_SOURCE_DIR}/examples/demo/res/fonts/star.png=fonts/star.png)
# The shader is made for the real renderer; the host engine's headless one takes no shader code.
set(docs_shader_expect --expect "docs-prog: shader purpose 'tint'")
if(ORVEK_WIN32)
  list(APPEND docs_run --wine ${ORVEK_WINE_RUN})
  set(docs_shader_expect --env ORVEK_RENDERER=d3d9 --expect "docs-prog: shader purpose 'tint' tint index 0"
    --absent "Failed to get code" --absent "Failed to compile")
endif()
add_test(NAME e2e.docs_examples COMMAND ${docs_run} -- ${run_game}
  --program $<TARGET_FILE:test_prog_docs_examples> --exit 0
  --expect "Opening new pak 'res://docs-data.pak'."
  --expect "docs-prog: title 'Docs Example' version '1.2.0' developer mode 1"
  --expect "docs-prog: features SHOW_FPS 1 DISABLE_VSYNC 1 DOCS_EXAMPLE 1"
  --expect "Attempting to generate font from source 'fonts/docs.mft.xml'"
  --expect "docs-prog: font width of Hello positive"
  --expect "docs-prog: a doubled bar draws a bar: yes"
  --expect "docs-prog: tag line 4 width positive"
  --expect "Caching shader 'shaders/docs.xml'..."
  ${docs_shader_expect}
  --expect "docs-prog: package file 'Served from docs-data.pak.'"
  --expect "docs-prog: command 'GetOverlayZoom' '' -> '1.5"
  --expect "docs-prog: command 'ConvertStaticPathToNativeOSPath' 'user://save.dat' -> '"
  --expect "ORVEK Shutdown."
  --absent "Failed to generate font" --absent "Unable to find font" --absent "Failed to read Shader XML"
  --absent "not found:" --absent "Unable to load" --absent "Cannot find prog.xml" --absent "deprecated"
  --absent "docs-prog: cannot open")
set_tests_properties(e2e.docs_examples PROPERTIES TIMEOUT 180 LABELS e2e)
if(ORVEK_WIN32)
  set_tests_properties(e2e.docs_examples PROPERTIES ENVIRONMENT "ORVEK_WINEPREFIX=${ORVEK_WINEPREFIX}")
endif()
