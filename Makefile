# Set-up and everyday commands; every target installs what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
FUZZ_BUILD ?= build-fuzz
FUZZ_S ?= 300
# Empty: every target in fuzz/.
FUZZ_TARGETS ?=

.PHONY: deps configure build play package test lint bench autopilot report fuzz soak clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only the game (and its icons), not the tests and benchmarks: `make play ARGS="--width 800"`.
play: configure
	@cmake --build $(BUILD) -j $(JOBS) --target housemouse
	./$(BUILD)/housemouse $(ARGS)

# The Debian package, in $(BUILD)/package/: the installed files of the game and the libraries dpkg-shlibdeps finds.
package: configure
	@cmake --build $(BUILD) -j $(JOBS) --target housemouse hm_man_page
	@cd $(BUILD) && cpack -G DEB

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Every C++ file as clang-format (Debian 12's, version 14) writes it, and the layers as DESIGN.md draws them.
lint:
	@bash scripts/install-deps.sh --lint
	@git ls-files '*.cpp' '*.h' | xargs clang-format-14 --dry-run --Werror
	@python3 tools/check-layers.py

bench: build
	@bash bench/run.sh $(BUILD)

# 2,000 randomised ad sessions through the whole game; prints the figures, fails on a broken invariant.
soak: build
	./$(BUILD)/ad_soak --sessions 2000 $(ARGS)

autopilot: build
	@bash scripts/autopilot-all.sh $(BUILD)

report: build
	@bash scripts/report.sh $(BUILD)

# Builds the fuzz targets with clang and runs each for FUZZ_S seconds; prints execs, coverage and findings.
fuzz:
	@bash scripts/install-deps.sh --fuzz
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
		-DCMAKE_CXX_COMPILER=clang++-14 -DHM_FUZZ=ON -DHM_BUILD_TESTS=OFF -DHM_BUILD_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all
	@bash scripts/fuzz-run.sh $(FUZZ_BUILD) $(FUZZ_S) $(FUZZ_TARGETS)

clean:
	rm -rf $(BUILD)
