# The two commands of the README, and the steps they are made of.
#   make run   installs what is missing, builds, starts the program
#   make test  installs what is missing, builds, runs every test
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
GENERATOR  := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
HAS_UI     := $(wildcard ui/package.json)
HAS_E2E    := $(wildcard e2e/run)
FUZZ_SECONDS ?= 60

.PHONY: run test deps ui build asan fuzz test-cpp test-asan test-ui test-e2e test-fuzz clean

run: deps ui build
	$(BUILD)/bin/kestrova

test: deps ui build test-cpp test-ui test-e2e test-asan test-fuzz
	@echo "make test: every suite passed"

deps:
	@scripts/install-deps

ui:
ifneq ($(HAS_UI),)
	cd ui && npm run build --silent
endif

build:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

asan:
	cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DKESTROVA_SANITIZE=ON \
	  -DKESTROVA_SHELL=OFF -DKESTROVA_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)

fuzz:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKESTROVA_FUZZ=ON -DKESTROVA_SHELL=OFF -DKESTROVA_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz-targets

test-cpp: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

test-ui:
ifneq ($(HAS_UI),)
	cd ui && npx vitest run
endif

test-e2e: build
ifneq ($(HAS_E2E),)
	e2e/run $(BUILD)
endif

test-fuzz:
ifneq ($(wildcard fuzz/CMakeLists.txt),)
	$(MAKE) fuzz
	fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS)
endif

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) ui/dist
