# The front door: `make play` builds and starts the game, `make test` builds and runs every test.
# CMake (with the presets in CMakePresets.json) does the building; these targets only sequence it.
JOBS ?= $(shell nproc)
# `make fuzz` runs each fuzz target this long; `make test` runs each for FUZZ_SMOKE_SECONDS on its seeds.
FUZZ_SECONDS ?= 300
FUZZ_SMOKE_SECONDS ?= 5
# `make soak`: how many levels the bot plays.
SOAK_LEVELS ?= 200
# `make daily`: how many days of daily levels, from DAILY_FIRST (YYYY-MM-DD; empty: today).
DAILY_DAYS ?= 400
DAILY_FIRST ?=

# `make web`: where the browser build's cached library list goes, and its address for `make serve-web`.
WEB_LIBS := build/web-libs.cmake
WEB_PORT ?= 8080

.PHONY: daily web-deps web serve-web test-web bench-web deps play test test-debug test-asan test-fuzz fuzz build-fuzz bench soak soak-memory build-release build-debug format clean

deps:
	@scripts/install-deps.sh

build-release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

build-debug: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

play: build-release
	./build/release/flingdom

# Every test in a debug build and again under AddressSanitizer and UndefinedBehaviorSanitizer, a short run of
# each fuzz target, then the browser build's tests in headless Chromium (which install and build what they need).
test: test-debug test-asan test-fuzz test-web

test-debug: build-debug
	@ctest --preset debug -j $(JOBS)

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

build-fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

test-fuzz: build-fuzz
	@fuzz/run.sh build/fuzz $(FUZZ_SMOKE_SECONDS)

fuzz: build-fuzz
	@fuzz/run.sh build/fuzz $(FUZZ_SECONDS)

# The daily levels (data/daily, committed): each day's drawn level is kept only when the bot, at a person's
# pace, wins it in 6 to 16 of 20 seeds; otherwise the day's next variant is drawn (tools/daily/daily.sh).
# Days already in data/daily are kept, so a stopped build goes on where it stopped.
daily: build-release
	@JOBS=$(JOBS) TRIED_LOG=build/daily-tried.txt tools/daily/daily.sh build/release/flingdom build/release/tools/daily_level data/daily \
		$(DAILY_DAYS) $(DAILY_FIRST)

bench: build-release
	@for b in build/release/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done

# The browser build's download, start, frame work and memory against the native build (bench/web).
bench-web: web build-release
	@. scripts/web-env.sh && cmake --build --preset web -j $(JOBS) --target bench_game_web
	@node bench/web/bench_web.js

# The bot plays SOAK_LEVELS levels from the splash on under AddressSanitizer, UndefinedBehaviorSanitizer and
# the leak check, then one endless game to its end and the day's daily level; a sanitizer report, an error
# the bot sees, a frame that throws or a crash fails it.
soak: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS) --target flingdom
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		sh tests/e2e/run_autoplay.sh build/asan/flingdom build/asan/soak-save $(SOAK_LEVELS)
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ONE_GAME=1 \
		sh tests/e2e/run_autoplay.sh build/asan/flingdom build/asan/soak-save 1 --scene 12
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ONE_GAME=1 \
		sh tests/e2e/run_autoplay.sh build/asan/flingdom build/asan/soak-save 1 --scene 13

# The bot plays SOAK_LEVELS levels at its fast pace in the release build; resident memory after the last level
# may be at most 1 MB above what it was after the first.
soak-memory: build-release
	@sh tests/e2e/soak_memory.sh build/release/flingdom build/release/soak-save $(SOAK_LEVELS) 1024 --seed 1 --pace fast

web-deps:
	@scripts/install-web-deps.sh

# The browser build into build/web (index.html, flingdom.js, .wasm, .data). Its libraries are built once
# from Debian's source packages and cached outside the clone (scripts/build-web-libs.sh).
web: deps web-deps
	@JOBS=$(JOBS) scripts/build-web-libs.sh $(WEB_LIBS)
	@. scripts/web-env.sh && emcmake cmake --preset web -DFL_WEB_LIBS=$(CURDIR)/$(WEB_LIBS) >/dev/null
	@. scripts/web-env.sh && cmake --build --preset web -j $(JOBS)

# The page in headless Chromium (web/test/run.js): the playtest scripts, the bot and touch input in the
# browser build, and the stored settings across a reload and a browser restart.
test-web: web
	@node web/test/run.js --page build/web --out build/web-test

serve-web: web
	@echo "Flingdom in a browser: http://127.0.0.1:$(WEB_PORT)/"
	@python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory build/web

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
