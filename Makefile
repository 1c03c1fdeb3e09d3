# Two commands are all a newcomer needs: `make run` and `make test`.
# Both install what they need first (scripts/install-deps, idempotent).
PRESET ?= $(if $(CI),ci,default)
BUILD_DIR := build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test test-tsan test-asan fuzz bench capture format clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

test-tsan: deps
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS)
	@ctest --preset tsan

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

capture: build
	@$(BUILD_DIR)/tessel-capture --size 720 --fps 60 --out $(BUILD_DIR)/tessel720.mp4

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD_DIR) build-tsan build-asan build-fuzz
