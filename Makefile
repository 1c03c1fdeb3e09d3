# Two commands are all a newcomer needs: `make run` and `make test`.
# Both install what they need first (scripts/install-deps, idempotent).
PRESET ?= $(if $(CI),ci,default)
BUILD_DIR := build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test test-tsan test-asan fuzz bench bench-capture bench-page capture fresh-check soak format format-check lint clean windows web serve-web lighthouse

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

test: build format-check lint
	@ctest --preset $(PRESET) -j $(JOBS)

test-tsan: deps
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS)
	@ctest --preset tsan

# The two Windows programs, cross-built with mingw-w64 into build-windows/.
windows: deps
	@cmake -S . -B build-windows -G Ninja --toolchain $(CURDIR)/cmake/mingw-w64.cmake \
		-DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build-windows -j $(JOBS)

# The show for the browser (scripts/build-web): build-web/index.html beside
# tessel.js/.wasm (either size, every asset inside), the shared link's card
# (a still from the native capture tool) and compressed copies; served on
# 127.0.0.1 by serve-web (PORT, default 8000). SITE_URL=https://... is the
# address the site is served from, which the card's picture needs.
WEB_BUILD_DIR ?= build-web
web: configure
	@python3 scripts/web-site --check
	@cmake --build --preset $(PRESET) --target tessel-capture -j $(JOBS)
	@TESSEL_CAPTURE=$(CURDIR)/$(BUILD_DIR)/tessel-capture bash scripts/build-web $(WEB_BUILD_DIR)

PORT ?= 8000
serve-web: web
	@python3 scripts/serve-web $(WEB_BUILD_DIR) --port $(PORT)

# Lighthouse's audit of the page as a phone and as a desktop, in Chromium
# (scripts/lighthouse): the scores printed, the reports in build/lighthouse/.
lighthouse: web
	@bash scripts/lighthouse $(WEB_BUILD_DIR)

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

# Ten minutes of the music load-and-render fuzzer; FUZZ_SECONDS to change.
FUZZ_SECONDS ?= 600
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@bash tests/fuzz/run-fuzz build-fuzz $(FUZZ_SECONDS)

run: build
	@bash scripts/run-show $(BUILD_DIR)

bench: build
	@bash scripts/run-bench $(BUILD_DIR)

# The native program and the page in each browser engine, scene by scene,
# side by side: frames a second and the page's ratio (ROWS: the heights,
# default the window's 720; ENGINES: default all three; SCENES: default all;
# GL_ENGINES: whose WebGL calls are timed, default chromium).
bench-page: build
	@bash scripts/build-web $(WEB_BUILD_DIR)
	@/usr/bin/python3 bench/web/bench_page.py $(BUILD_DIR) $(WEB_BUILD_DIR) \
	  $(if $(ROWS),--rows $(ROWS)) $(if $(ENGINES),--engines $(ENGINES)) \
	  $(if $(SCENES),--scenes $(SCENES)) $(if $(GL_ENGINES),--gl-engines $(GL_ENGINES))

# The capture against an earlier revision's, side by side (BASE, SIZE, FPS,
# FROM, TO, ROUNDS, JOBS_LIST: see scripts/bench-capture); the whole show at
# 720p60 takes about 20 minutes a round.
bench-capture: build
	@bash scripts/bench-capture $(BUILD_DIR)

# The whole show at 60 fps with its soundtrack, at SIZE (a height of 360 to
# 2160 rows, or WIDTHxHEIGHT at 16:9), to build/tessel<height>.mp4.
SIZE ?= 720
capture: build
	@$(BUILD_DIR)/tessel-capture --size $(SIZE) --fps 60 \
		--out $(BUILD_DIR)/tessel$(lastword $(subst x, ,$(SIZE))).mp4

# Twenty loops of the show in one process under Xvfb (about 47 minutes): its
# memory, descriptors and threads loop by loop. SOAK_LOOPS=3 SOAK_START=130
# checks the same in about five minutes (the first loop from 130 s).
soak: build
	@ctest --test-dir $(BUILD_DIR) -L soak --output-on-failure --timeout 4000

# The release archives in dist/ (scripts/dist): both programs for Windows and
# for Linux (built in a Debian 11 root, cached in ~/.cache/tessel-dist; about
# 10 minutes the first time, as root) and SHA256SUMS. VIDEO=1 adds the whole
# show captured at VIDEO_SIZE (default 1080) and 60 fps by build/tessel-capture
# (about 10 minutes more at 1080p60).
VIDEO_SIZE ?= 1080
.PHONY: dist
dist: deps
	@$(if $(VIDEO),cmake --preset $(PRESET) >/dev/null && cmake --build --preset $(PRESET) --target tessel-capture -j $(JOBS))
	@bash scripts/dist $(if $(VIDEO),--video $(BUILD_DIR)/tessel-capture --video-size $(VIDEO_SIZE))

# A clean clone of HEAD tested in a new minimal Debian 12 root (about 15 min;
# NEW=1 bootstraps the cached root again).
fresh-check: deps
	@bash scripts/fresh-check $(if $(NEW),--new)

# Every C, C++ and JavaScript file in the tree, as clang-format
# (.clang-format) lays it out.
FORMATTED = git ls-files -co --exclude-standard '*.cpp' '*.h' '*.c' '*.js' | xargs -r ls -d 2>/dev/null
format:
	@$(FORMATTED) | xargs clang-format -i

format-check: deps
	@$(FORMATTED) | xargs clang-format --dry-run --Werror \
		|| { echo "format-check: run make format"; exit 1; }

# Every shell script through shellcheck, every Python file through pyflakes3.
lint: deps
	@bash scripts/lint

clean:
	@rm -rf $(BUILD_DIR) build-tsan build-asan build-fuzz build-windows $(WEB_BUILD_DIR)
