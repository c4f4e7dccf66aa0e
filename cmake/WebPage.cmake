# The browser build's page: links `target` as <name>.js and <name>.wasm, packs the game's data and fonts into
# <name>.data (the fonts cut down to the game's characters, cmake/FontSubset.cmake), and makes the page
# beside them (<target>_page, cmake/WebPageFiles.cmake), all into FL_WEB_OUTPUT_DIR.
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
  set(fonts ${FL_FONT_SUBSET_DIR}/DejaVuSans.ttf ${FL_FONT_SUBSET_DIR}/DejaVuSans-Bold.ttf)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${FL_WEB_OUTPUT_DIR}
                                             LINK_DEPENDS "${web}/pre.js;${data_files};${fonts}")
  target_link_options(${target} PRIVATE ${FL_WEB_LINK_OPTIONS}
    -sEXPORTED_RUNTIME_METHODS=FS,ccall
    # The test driver's readings (platform/web/Probe.cpp) and what the page tells the game
    # (platform/web/PageCalls.cpp).
    -sEXPORTED_FUNCTIONS=_main,_flingdom_read,_flingdom_screen_point,_flingdom_frame,_flingdom_quality,_flingdom_stored,_flingdom_auto_low,_flingdom_page_pause,_flingdom_set_insets
    "SHELL:--pre-js ${web}/pre.js"
    # Paths as the native build sees them: the data folder beside the working folder, Debian's font folder.
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/data@/data"
    "SHELL:--preload-file ${FL_FONT_SUBSET_DIR}/DejaVuSans.ttf@${FL_FONT_DIR}/DejaVuSans.ttf"
    "SHELL:--preload-file ${FL_FONT_SUBSET_DIR}/DejaVuSans-Bold.ttf@${FL_FONT_DIR}/DejaVuSans-Bold.ttf")
  # The page's own files (web/index.html, its loader, manifest, icons and offline worker) are made after the
  # link, since they carry the game's sizes and a hash of every file; at every build, so a change to the page
  # alone (no relink) reaches the output folder too.
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_target(${target}_page ALL
                    COMMAND ${CMAKE_COMMAND} -DWEB=${web} -DCASTLE=${PROJECT_SOURCE_DIR}/data/sprites/tier_castle.png
                            -DOUT=${FL_WEB_OUTPUT_DIR} -DPYTHON=${Python3_EXECUTABLE}
                            -P ${PROJECT_SOURCE_DIR}/cmake/WebPageFiles.cmake
                    VERBATIM)
  add_dependencies(${target}_page ${target})
  add_dependencies(${target} fl_fonts)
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
