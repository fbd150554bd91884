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

# Fuzzing, not part of `make test`: the fuzz targets optimised with the sanitizers in build/fuzz,
# each run for MINUTES minutes (two at a time, nice'd), their findings merged, minimised, into the
# committed corpus tests/fuzz/corpus/. FUZZ_DEPS=instrumented first builds the decoders from
# Debian's sources with the same instrumentation (build/fuzz-deps) and links those instead.
#   make fuzz MINUTES=10 [FUZZ_DEPS=instrumented]
MINUTES   ?= 5
FUZZ_DEPS ?= system
FUZZ       = build/fuzz$(if $(filter instrumented,$(FUZZ_DEPS)),-instrumented)
FUZZ_TARGETS = fuzz_load_jpeg fuzz_load_png fuzz_audio_mp3 fuzz_audio_xm
FUZZ_DEPS_TOOLS = dpkg-dev bzip2 xz-utils

.PHONY: fuzz fuzz-build

fuzz-build: deps
ifeq ($(FUZZ_DEPS),instrumented)
	@./tools/install-deps.sh $(FUZZ_DEPS_TOOLS)
	./tools/fuzz/build-instrumented-decoders.sh build/fuzz-deps
endif
	CC=clang CXX=clang++ $(CMAKE) -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=Fuzz \
	  -DCMAKE_C_FLAGS_FUZZ="-O2 -g" -DCMAKE_CXX_FLAGS_FUZZ="-O2 -g" \
	  -DNL_SANITIZE=ON -DNL_FUZZ=ON -DNL_BENCH=OFF \
	  -DNL_FUZZ_DEPS_PREFIX=$(if $(filter instrumented,$(FUZZ_DEPS)),$(CURDIR)/build/fuzz-deps/prefix)
	nice $(CMAKE) --build $(FUZZ) -j$(JOBS) --target $(FUZZ_TARGETS)

fuzz: fuzz-build
	./tools/fuzz/run-fuzzers.sh $(FUZZ) $(MINUTES) $(FUZZ_TARGETS)
