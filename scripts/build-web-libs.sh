#!/usr/bin/env bash
# Builds the C and C++ libraries of the browser build from Debian's source packages with emscripten, once:
# each goes to $FL_WEB_CACHE/<source package>-<Debian version> and is reused by every later build (and by
# other clones on the machine) until Debian ships a new version, emscripten changes or this script does.
# Then writes OUT, a CMake file that names the folders for cmake/WebDeps.cmake.
#
#   scripts/build-web-libs.sh OUT.cmake      (JOBS=N, at most 4)
#
# The header-only libraries (GLM, nlohmann-json, spdlog with fmt, CLI11, stb) come from the native -dev
# packages through cmake/WebDeps.cmake; emscripten brings its own GLES 3 headers.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:?usage: build-web-libs.sh OUT.cmake}"
. "$root/scripts/web-env.sh"
jobs="${JOBS:-4}"
[ "$jobs" -gt 4 ] && jobs=4
mkdir -p "$FL_WEB_CACHE"
# A cached library is reused while emscripten and this script (its recipe) are the same.
stamp="$FL_EMSCRIPTEN_VERSION $(sha256sum "$0" | cut -c1-16)"

# The version apt-get source fetches: the newest the machine's lists know.
source_version() {
  apt-get source --print-uris "$1" 2>/dev/null | sed -n "s/.* $1_\(.*\)\.dsc .*/\1/p" | head -1
}

# build NAME FUNCTION: runs FUNCTION SRC BUILD PREFIX in a scratch folder unless the cached PREFIX is there,
# and sets the shell variable prefix_<NAME> to it. A build that fails leaves nothing behind in the cache.
build() {
  local pkg="$1" fn="$2" version prefix work
  version="$(source_version "$pkg")"
  if [ -z "$version" ]; then
    echo "build-web-libs: no source package $pkg (scripts/install-web-deps.sh adds the deb-src entry)" >&2
    exit 1
  fi
  prefix="$FL_WEB_CACHE/$pkg-$version"
  eval "prefix_${pkg//-/_}=\"\$prefix\""
  if [ -f "$prefix/.built-with" ] && [ "$(cat "$prefix/.built-with")" = "$stamp" ]; then
    return
  fi
  echo "build-web-libs: building $pkg $version (log: $FL_WEB_CACHE/$pkg.log)"
  work="$FL_WEB_CACHE/work-$pkg"
  rm -rf "$work" "$prefix" "$prefix.tmp"
  mkdir -p "$work"
  if ! (cd "$work" && apt-get source -qq "$pkg=$version" && "$fn" "$work/$(ls -d */ | head -1)" "$work/build" \
          "$prefix.tmp") >"$FL_WEB_CACHE/$pkg.log" 2>&1; then
    tail -30 "$FL_WEB_CACHE/$pkg.log" >&2
    echo "build-web-libs: $pkg failed; the whole log is $FL_WEB_CACHE/$pkg.log" >&2
    exit 1
  fi
  echo "$stamp" >"$prefix.tmp/.built-with"
  mv "$prefix.tmp" "$prefix"
  rm -rf "$work"
}

# emcmake cmake with the settings every library shares. CMake's checks compile without
# linking: an emscripten link runs its JavaScript compiler and, the first time, builds the debug variants of
# its system libraries, minutes on two cores for programs that are thrown away.
cmake_build() {
  local src="$1" bld="$2" prefix="$3"
  shift 3
  emcmake cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY "$@"
  cmake --build "$bld" -j "$jobs"
  cmake --install "$bld"
}

# archive_build BUILD ARCHIVE "FLAGS" SOURCE...: compiles the sources with emcc in parallel (a small Ninja
# file) into one archive. For the SDL libraries, whose configure steps would spend most of the libraries'
# build on checks (each an emscripten compile and link) that their own fixed configurations answer.
archive_build() {
  local bld="$1" archive="$2" flags="$3" src obj objs=()
  shift 3
  mkdir -p "$bld" "$(dirname "$archive")"
  {
    printf 'rule cc\n  command = emcc %s -c $in -o $out\n' "$flags"
    printf 'rule ar\n  command = rm -f $out && emar rcs $out $in\n'
    for src in "$@"; do
      obj="obj/${src//\//_}.o"
      objs+=("$obj")
      printf 'build %s: cc %s\n' "$obj" "$src"
    done
    printf 'build %s: ar %s\n' "$archive" "${objs[*]}"
  } >"$bld/build.ninja"
  ninja -C "$bld" -j "$jobs"
}

sdl2() {
  # SDL's own configuration for emscripten (include/SDL_config_emscripten.h, which SDL_config.h picks):
  # video and audio through the page, events, timers, files; no threads, since the browser build runs
  # without SharedArrayBuffer, and emscripten's audio calls back on the page. Only the drivers it names are
  # compiled; the other platforms' folders are left out.
  local src="$1" bld="$2" prefix="$3" s="$1/src"
  archive_build "$bld" "$prefix/lib/libSDL2.a" "-O2 -w -I$src/include" \
    "$s"/*.c "$s"/{atomic,audio,cpuinfo,dynapi,events,file,haptic,joystick,libm,locale,misc,power}/*.c \
    "$s"/{render,sensor,stdlib,thread,timer,video}/*.c "$s"/audio/{disk,dummy,emscripten}/*.c \
    "$s"/filesystem/emscripten/*.c "$s"/haptic/dummy/*.c "$s"/joystick/emscripten/*.c "$s"/loadso/dlopen/*.c \
    "$s"/locale/emscripten/*.c "$s"/misc/emscripten/*.c "$s"/power/emscripten/*.c \
    "$s"/render/{opengles2,software}/*.c "$s"/sensor/dummy/*.c "$s"/thread/generic/*.c "$s"/timer/unix/*.c \
    "$s"/video/{emscripten,yuv2rgb}/*.c
  mkdir -p "$prefix/include/SDL2"
  cp "$src"/include/*.h "$prefix/include/SDL2/"
}

bullet() {
  cmake_build "$@" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET3=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
    -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF
}

sqlite3() {
  # SQLite's tree makes its one-file amalgamation with native tools (lemon, tclsh); only that file is
  # compiled for the browser. One connection on one thread there, and no extensions to load.
  local src="$1" bld="$2" prefix="$3"
  mkdir -p "$bld" "$prefix/include" "$prefix/lib"
  (cd "$bld" && "$src/configure" --disable-tcl --disable-readline -q && make -j "$jobs" sqlite3.c)
  emcc -O2 -c "$bld/sqlite3.c" -o "$bld/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_FOREIGN_KEYS=0
  emar rcs "$prefix/lib/libsqlite3.a" "$bld/sqlite3.o"
  cp "$bld/sqlite3.h" "$prefix/include/"
}

freetype() {
  cmake_build "$@" -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE \
    -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE
}

sdl2_ttf() {
  # One source file, over FreeType without HarfBuzz.
  local src="$1" bld="$2" prefix="$3"
  archive_build "$bld" "$prefix/lib/libSDL2_ttf.a" \
    "-O2 -w -DBUILD_SDL -DTTF_USE_HARFBUZZ=0 -I$prefix_libsdl2/include/SDL2 -I$prefix_freetype/include/freetype2" \
    "$src/SDL_ttf.c"
  mkdir -p "$prefix/include/SDL2"
  cp "$src/SDL_ttf.h" "$prefix/include/SDL2/"
}

sdl2_mixer() {
  # The game's sounds are made in memory; only WAV is read, so no codec library is needed.
  local src="$1" bld="$2" prefix="$3"
  archive_build "$bld" "$prefix/lib/libSDL2_mixer.a" \
    "-O2 -w -DBUILD_SDL -DMUSIC_WAV -I$src/include -I$src/src -I$src/src/codecs -I$prefix_libsdl2/include/SDL2" \
    "$src"/src/*.c "$src"/src/codecs/{load_aiff,load_voc,mp3utils,music_wav}.c
  mkdir -p "$prefix/include/SDL2"
  cp "$src/include/SDL_mixer.h" "$prefix/include/SDL2/"
}

build libsdl2 sdl2
build bullet bullet
build sqlite3 sqlite3
build freetype freetype
build libsdl2-ttf sdl2_ttf
build libsdl2-mixer sdl2_mixer

mkdir -p "$(dirname "$out")"
cat >"$out.tmp" <<EOF
# Written by scripts/build-web-libs.sh: the cached browser builds of the libraries.
set(FL_WEB_SDL2 "$prefix_libsdl2")
set(FL_WEB_BULLET "$prefix_bullet")
set(FL_WEB_SQLITE "$prefix_sqlite3")
set(FL_WEB_FREETYPE "$prefix_freetype")
set(FL_WEB_SDL2_TTF "$prefix_libsdl2_ttf")
set(FL_WEB_SDL2_MIXER "$prefix_libsdl2_mixer")
EOF
# Rewritten only when it changes, so that CMake does not configure again for nothing.
if cmp -s "$out.tmp" "$out"; then rm "$out.tmp"; else mv "$out.tmp" "$out"; fi
