# The two commands of the README, and a few more for developers.
#   make run    plays the default card (card/) in a window
#   make test   builds everything twice (optimised; clang with AddressSanitizer and
#               UndefinedBehaviorSanitizer, with the fuzz targets) and runs every test
#   make debug  a debug build in build/debug
#   make card   regenerates the default card from its sources in tools/card
#   make bench  builds and runs the benchmarks

JOBS   ?= $(shell nproc)
CMAKE  ?= cmake
RELEASE = build/release
ASAN    = build/asan
DEBUG   = build/debug

DEPS = cmake make g++ clang libclang-rt-14-dev pkg-config \
       libsdl2-dev libjpeg62-turbo-dev libpng-dev zlib1g-dev libopenmpt-dev libmpg123-dev \
       libgtest-dev libgmock-dev libbenchmark-dev \
       xvfb xauth xdotool x11-utils imagemagick openmpt123
CARD_DEPS = python3 python3-pil espeak-ng lame sox
BENCH_DEPS = libpixman-1-dev
DEPS += $(BENCH_DEPS)

.PHONY: deps run test debug card bench clean release asan

deps:
	@./tools/install-deps.sh $(DEPS)

release: deps
	$(CMAKE) -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release
	$(CMAKE) --build $(RELEASE) -j$(JOBS)

asan: deps
	CC=clang CXX=clang++ $(CMAKE) -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DNL_SANITIZE=ON -DNL_FUZZ=ON -DNL_BENCH=OFF
	$(CMAKE) --build $(ASAN) -j$(JOBS)

run: release
	cd card && ../$(RELEASE)/bin/nopalum

test: release asan
	cd $(RELEASE) && ctest --output-on-failure -j$(JOBS)
	cd $(ASAN) && ctest --output-on-failure -j$(JOBS)

debug: deps
	$(CMAKE) -S . -B $(DEBUG) -DCMAKE_BUILD_TYPE=Debug
	$(CMAKE) --build $(DEBUG) -j$(JOBS)

card: deps
	@./tools/install-deps.sh $(CARD_DEPS)
	$(MAKE) -C tools/card

bench: release
	for b in $(RELEASE)/bin/bench_*; do $$b; done

clean:
	rm -rf build
