#!/usr/bin/env bash
# Installs what the browser build and its tests need, through the package managers only: Debian's emscripten and
# chromium, node and npm when the machine has none, a deb-src entry so that `apt-get source` can fetch the web
# libraries' sources (scripts/build-web-libs.sh), and puppeteer-core from npm into web/node_modules.
# Idempotent: when everything is present it changes nothing and touches no network.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive

# dpkg-dev unpacks source packages; tcl makes the SQLite amalgamation; python3 runs emscripten and serves
# the page.
packages=(emscripten chromium dpkg-dev tcl python3 cmake ninja-build make)
# A machine may carry node from elsewhere (with its own npm); Debian's packages are only the fallback.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# The source entry mirrors the machine's own binary entries (same mirrors, suites and keys), in a file of its own.
src_list=/etc/apt/sources.list.d/flingdom-deb-src.sources
need_update=0
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src ' /etc/apt/sources.list; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    entry="$(sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources)"
  else
    codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    entry="Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $codename-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
  fi
  echo "install-web-deps: adding $src_list"
  printf '%s\n' "$entry" | $sudo tee "$src_list" >/dev/null
  need_update=1
fi

if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
  $sudo apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-web-deps: installing ${missing[*]}"
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# puppeteer-core at the version package-lock.json pins; node_modules is rebuilt only when the lock changed.
cd "$root/web"
if [ ! -f node_modules/.package-lock.json ] || ! cmp -s package-lock.json node_modules/.flingdom-lock; then
  echo "install-web-deps: npm ci in web/"
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.flingdom-lock
fi
