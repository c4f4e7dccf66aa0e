# The browser build's page: links `target` as <name>.js and <name>.wasm, packs the game's data and fonts into
# <name>.data (the fonts cut down to the game's characters, cmake/FontSubset.cmake), and copies the page
# (web/index.html and its loader) beside them, all into FL_WEB_OUTPUT_DIR.
set(FL_WEB_OUTPUT_DIR "${CMAKE_BINARY_DIR}/page" CACHE PATH "Where the browser build's page goes")
# The bench page's program (bench/game, make bench-web): beside the build, not in the page's download.
set(FL_WEB_BENCH_DIR "${CMAKE_BINARY_DIR}/bench-page")

# What every program of the browser build links with: no threads, so no SharedArrayBuffer and no special
# headers from the host; WebGL 2 is GLES 3.
set(FL_WEB_LINK_OPTIONS
    -sUSE_SDL=0 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
    -sENVIRONMENT=web -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1
    # SDL's audio calls these runtime helpers from its inline JavaScript, which the linker cannot see.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/sdl-runtime-helpers.json)

function(fl_web_page target)
  set(web ${PROJECT_SOURCE_DIR}/web)
  fl_font_subset()
  file(GLOB_RECURSE data_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*)
  set(page_files ${web}/index.html ${web}/loader.js)
  set(fonts ${FL_FONT_SUBSET_DIR}/DejaVuSans.ttf ${FL_FONT_SUBSET_DIR}/DejaVuSans-Bold.ttf)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${FL_WEB_OUTPUT_DIR}
                                             LINK_DEPENDS "${web}/pre.js;${data_files};${fonts}")
  target_link_options(${target} PRIVATE ${FL_WEB_LINK_OPTIONS}
    -lidbfs.js -sEXPORTED_RUNTIME_METHODS=FS,ccall
    # The test driver's readings (platform/web/Probe.cpp).
    -sEXPORTED_FUNCTIONS=_main,_flingdom_read,_flingdom_screen_point,_flingdom_frame,_flingdom_quality
    "SHELL:--pre-js ${web}/pre.js"
    # Paths as the native build sees them: the data folder beside the working folder, Debian's font folder.
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/data@/data"
    "SHELL:--preload-file ${FL_FONT_SUBSET_DIR}/DejaVuSans.ttf@${FL_FONT_DIR}/DejaVuSans.ttf"
    "SHELL:--preload-file ${FL_FONT_SUBSET_DIR}/DejaVuSans-Bold.ttf@${FL_FONT_DIR}/DejaVuSans-Bold.ttf")
  # Copied at every build, so a change to the page alone (no relink) reaches the output folder too.
  add_custom_target(${target}_page
                    COMMAND ${CMAKE_COMMAND} -E make_directory ${FL_WEB_OUTPUT_DIR}
                    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_files} ${FL_WEB_OUTPUT_DIR})
  add_dependencies(${target} ${target}_page fl_fonts)
endfunction()

# A benchmark run in the bench page (bench/web/bench.html): linked into FL_WEB_BENCH_DIR with the game's
# data at the path the native benchmark reads it from; it runs headless, so no fonts.
function(fl_web_bench target)
  file(GLOB_RECURSE data_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${FL_WEB_BENCH_DIR}
                                             LINK_DEPENDS "${data_files}")
  target_link_options(${target} PRIVATE ${FL_WEB_LINK_OPTIONS}
                      "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/data@${PROJECT_SOURCE_DIR}/data")
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/bench/web/bench.html
                             ${FL_WEB_BENCH_DIR}/index.html)
endfunction()
