# The browser build's page: links `target` as <name>.js and <name>.wasm, packs the game's data and fonts into
# <name>.data, and copies the page (web/index.html and its loader) beside them, all into FL_WEB_OUTPUT_DIR.
set(FL_WEB_OUTPUT_DIR "${CMAKE_BINARY_DIR}/page" CACHE PATH "Where the browser build's page goes")

function(fl_web_page target)
  set(web ${PROJECT_SOURCE_DIR}/web)
  set(fonts /usr/share/fonts/truetype/dejavu)
  file(GLOB_RECURSE data_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*)
  set(page_files ${web}/index.html ${web}/loader.js)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${FL_WEB_OUTPUT_DIR}
                                             LINK_DEPENDS "${web}/pre.js;${data_files}")
  target_link_options(${target} PRIVATE
    # No threads, so no SharedArrayBuffer and no special headers from the host; WebGL 2 is GLES 3.
    -sUSE_SDL=0 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
    -sENVIRONMENT=web -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXPORTED_RUNTIME_METHODS=FS,ccall
    # The test driver's readings (platform/app/WebProbe.cpp).
    -sEXPORTED_FUNCTIONS=_main,_flingdom_read,_flingdom_screen_point
    # SDL's audio calls these runtime helpers from its inline JavaScript, which the linker cannot see.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/sdl-runtime-helpers.json
    "SHELL:--pre-js ${web}/pre.js"
    # Paths as the native build sees them: the data folder beside the working folder, Debian's font folder.
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/data@/data"
    "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@${fonts}/DejaVuSans.ttf"
    "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf")
  # Copied at every build, so a change to the page alone (no relink) reaches the output folder too.
  add_custom_target(${target}_page
                    COMMAND ${CMAKE_COMMAND} -E make_directory ${FL_WEB_OUTPUT_DIR}
                    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_files} ${FL_WEB_OUTPUT_DIR})
  add_dependencies(${target} ${target}_page)
endfunction()
