# The browser build's libraries, under the same target names the native build gets from find_package and
# pkg-config, so that no module's CMakeLists.txt knows which build it is in.
#
# The compiled libraries come from scripts/build-web-libs.sh, which builds them once from Debian's source
# packages into a cache outside the clone and names the folders in FL_WEB_LIBS. The header-only ones are the
# native -dev packages' headers, seen through a folder of links (their /usr/include holds the native C
# library's headers too, which must not shadow emscripten's). Emscripten brings GLES 3.

if(NOT FL_WEB_LIBS OR NOT EXISTS "${FL_WEB_LIBS}")
  message(FATAL_ERROR "The browser build needs -DFL_WEB_LIBS=FILE from scripts/build-web-libs.sh (make web)")
endif()
include("${FL_WEB_LIBS}")

set(web_headers ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${web_headers})
foreach(dir glm nlohmann spdlog fmt CLI)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/install-deps.sh")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${web_headers}/${dir} SYMBOLIC)
endforeach()

function(fl_web_target name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
                                           INTERFACE_LINK_LIBRARIES "${ARG_LIBS}"
                                           INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}")
endfunction()

fl_web_target(glm::glm INCLUDES ${web_headers})
fl_web_target(nlohmann_json::nlohmann_json INCLUDES ${web_headers})
fl_web_target(CLI11::CLI11 INCLUDES ${web_headers})
# spdlog and fmt as headers only: Debian's spdlog expects the external fmt.
fl_web_target(spdlog::spdlog INCLUDES ${web_headers} DEFINES SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)
fl_web_target(PkgConfig::STB INCLUDES /usr/include/stb)
fl_web_target(PkgConfig::GLES)
fl_web_target(Threads::Threads)

fl_web_target(SDL2::SDL2 INCLUDES ${FL_WEB_SDL2}/include/SDL2 LIBS ${FL_WEB_SDL2}/lib/libSDL2.a)
# Plain -I, ahead of emscripten's own SDL 1 headers, which it puts on the system search path.
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_NO_SYSTEM ON)
fl_web_target(SDL2_ttf::SDL2_ttf INCLUDES ${FL_WEB_SDL2_TTF}/include/SDL2
              LIBS "${FL_WEB_SDL2_TTF}/lib/libSDL2_ttf.a;${FL_WEB_FREETYPE}/lib/libfreetype.a;SDL2::SDL2")
fl_web_target(SDL2_mixer::SDL2_mixer INCLUDES ${FL_WEB_SDL2_MIXER}/include/SDL2
              LIBS "${FL_WEB_SDL2_MIXER}/lib/libSDL2_mixer.a;SDL2::SDL2")
fl_web_target(SQLite::SQLite3 INCLUDES ${FL_WEB_SQLITE}/include LIBS ${FL_WEB_SQLITE}/lib/libsqlite3.a)
fl_web_target(PkgConfig::BULLET INCLUDES ${FL_WEB_BULLET}/include/bullet
              LIBS "${FL_WEB_BULLET}/lib/libBulletDynamics.a;${FL_WEB_BULLET}/lib/libBulletCollision.a;${FL_WEB_BULLET}/lib/libLinearMath.a")
