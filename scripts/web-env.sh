# Sourced by the browser build's scripts: where its cached libraries live, and the settings that let Debian's
# emscripten build offline. The system libraries emscripten makes on first use (about four minutes) are cached
# by its version beside ours, outside the clone, so later builds and other clones on the machine reuse them.
FL_WEB_CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/flingdom/web"
FL_EMSCRIPTEN_VERSION="$(dpkg-query -W -f='${Version}' emscripten 2>/dev/null || echo none)"
export EM_CACHE="$FL_WEB_CACHE/emscripten-$FL_EMSCRIPTEN_VERSION"
# Empty, not 0: emscripten 3.1.6 treats any set value but the empty string as "frozen".
export EM_FROZEN_CACHE=""
export NODE_PATH=/usr/share/nodejs
# The shared machine's limit for emscripten's own parallel system-library builds.
export EMCC_CORES="${EMCC_CORES:-4}"
