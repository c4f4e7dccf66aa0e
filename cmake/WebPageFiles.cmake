# Run after the game is linked (cmake -P, from fl_web_page): puts the page's own files beside flingdom.js,
# .wasm and .data in OUT. index.html learns the three files' sizes (the loading bar counts every byte), the
# home-screen icons are made from the Castle's picture, and the offline worker (sw.js) is given the list of
# files and a cache name made from all of them, so that any change to any file makes a new cache.
#
#   cmake -DWEB=<web folder> -DCASTLE=<tier_castle.png> -DOUT=<folder> -DPYTHON=<python3> -P WebPageFiles.cmake
foreach(var WEB CASTLE OUT PYTHON)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "WebPageFiles.cmake: ${var} is not set")
  endif()
endforeach()

foreach(part js wasm data)
  if(NOT EXISTS ${OUT}/flingdom.${part})
    message(FATAL_ERROR "WebPageFiles.cmake: ${OUT}/flingdom.${part} is missing")
  endif()
  file(SIZE ${OUT}/flingdom.${part} size_${part})
endforeach()
set(FL_PAGE_BYTES "{&quot;js&quot;:${size_js},&quot;wasm&quot;:${size_wasm},&quot;data&quot;:${size_data}}")
configure_file(${WEB}/index.html ${OUT}/index.html @ONLY)
foreach(file loader.js manifest.webmanifest)
  configure_file(${WEB}/${file} ${OUT}/${file} COPYONLY)
endforeach()

set(icons icon-192.png icon-512.png icon-maskable-512.png apple-touch-icon.png)
set(icons_stale FALSE)
foreach(icon ${icons})
  if(NOT EXISTS ${OUT}/${icon} OR ${CASTLE} IS_NEWER_THAN ${OUT}/${icon}
     OR ${WEB}/app_icons.py IS_NEWER_THAN ${OUT}/${icon})
    set(icons_stale TRUE)
  endif()
endforeach()
if(icons_stale)
  execute_process(COMMAND ${PYTHON} ${WEB}/app_icons.py ${CASTLE} ${OUT} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "WebPageFiles.cmake: the icons could not be made from ${CASTLE}")
  endif()
endif()

set(files index.html loader.js flingdom.js flingdom.wasm flingdom.data manifest.webmanifest ${icons})
set(hashes "")
set(quoted "")
foreach(file ${files})
  file(SHA256 ${OUT}/${file} hash)
  string(APPEND hashes "${hash}")
  list(APPEND quoted "'${file}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 FL_PAGE_VERSION)
list(JOIN quoted ", " FL_PAGE_FILES)
configure_file(${WEB}/sw.js ${OUT}/sw.js @ONLY)
