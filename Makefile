# The two commands of the README, and a few more for developers.
#   make run     plays the default card (card/) in a window; installs and builds only what that needs
#   make test    builds everything twice (optimised; clang with AddressSanitizer and
#                UndefinedBehaviorSanitizer, with the fuzz targets) and runs every test whose
#                inputs changed since it last passed; make test FULL=1 runs every test
#   make debug   a debug build in build/debug
#   make card    regenerates the default card from its sources in tools/card
#   make bench   builds and runs the benchmarks
#   make install installs the programs, the default card, a desktop entry, the icon and the man
#                pages under PREFIX (default /usr/local); DESTDIR is honoured
#   make package builds the Debian package build/package/nopalum_<version>_<arch>.deb
#   make package-check installs that package on a fresh Debian 12 and plays the card there
#   make format  formats the C++ sources (.clang-format); make format-check only checks them

JOBS   ?= $(shell nproc)
# Tests run side by side, TEST_JOBS at a time in each build, the optimised and the sanitizer build
# at once (tools/run-tests.sh): the real-window and browser tests mostly wait for a show playing in
# real time, and the other build's tests fill the cores meanwhile. More than the cores in each
# build makes the tests that catch a moment of the show (nopalum_default_card) miss it on a busy
# machine.
TEST_JOBS ?= $(JOBS)
CMAKE  ?= cmake
RELEASE = build/release
ASAN    = build/asan
DEBUG   = build/debug
INSTALL_BUILD = build/install-build
PREFIX ?= /usr/local
# Kept between runs and between clones: the decoders built for the browser
# (tools/build-decoders.sh). The compiler cache, ccache, keeps its own folder (`ccache -s`).
CACHE_DIR ?= $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/nopalum
# Every configure goes through the compiler cache once `make deps` has installed it.
LAUNCHER = $(if $(shell command -v ccache),-DCMAKE_C_COMPILER_LAUNCHER=ccache \
                                           -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# It finds an object again in another clone of the same sources: paths inside the clone count as
# relative ones, and the build folder's own path is not hashed (an object's debug information
# names the folder of the clone that compiled it first).
export CCACHE_BASEDIR = $(CURDIR)
export CCACHE_NOHASHDIR = true

# What building and playing the card needs; the tests, benchmarks and checks need the rest.
RUN_DEPS    = cmake make g++ pkg-config \
              libsdl2-dev libjpeg62-turbo-dev libpng-dev zlib1g-dev libopenmpt-dev libmpg123-dev \
              xfonts-base libavformat-dev libavcodec-dev libswscale-dev libswresample-dev \
              libavutil-dev libavfilter-dev libfreetype-dev libharfbuzz-dev libfribidi-dev fonts-comfortaa \
              fonts-noto-core
FORMAT_DEPS = git clang-format
TEST_DEPS   = python3 ccache clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev \
              libpixman-1-dev xvfb xdotool x11-utils imagemagick openmpt123 ffmpeg $(FORMAT_DEPS)
TEST_DEPS  += desktop-file-utils groff-base librsvg2-bin lintian
DEPS        = $(RUN_DEPS) $(TEST_DEPS)
CARD_DEPS = python3 python3-pil espeak-ng lame sox
BENCH_DEPS = ffmpeg
# The package installed on a fresh Debian 12 (tools/packaging/fresh_debian_install.sh).
PACKAGE_CHECK_DEPS = debootstrap

.PHONY: deps run-deps run test debug card bench clean release asan format format-check

deps:
	@./tools/install-deps.sh $(DEPS)

run-deps:
	@./tools/install-deps.sh $(RUN_DEPS)

# The sanitizer build optimises a little, as AddressSanitizer advises: nopalum-render plays the
# card in a quarter of the time it takes at -O0, and the end-to-end tests run it many times (the
# tests' own code stays at -O0, where it compiles in half the time: tests/CMakeLists.txt).
ASAN_FLAGS = -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1"

release: deps
	./tools/configure-once.sh $(RELEASE) \
	  $(CMAKE) -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DNL_TESTS=ON -DNL_BENCH=ON $(LAUNCHER)
	$(CMAKE) --build $(RELEASE) -j$(JOBS)

asan: deps
	CC=clang CXX=clang++ ./tools/configure-once.sh $(ASAN) \
	  $(CMAKE) -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DNL_SANITIZE=ON \
	  -DNL_FUZZ=ON -DNL_BENCH=OFF $(ASAN_FLAGS) $(LAUNCHER)
	$(CMAKE) --build $(ASAN) -j$(JOBS)

run: run-deps
	$(CMAKE) -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DNL_TESTS=OFF -DNL_BENCH=OFF $(LAUNCHER)
	$(CMAKE) --build $(RELEASE) -j$(JOBS) --target nopalum
	cd card && ../$(RELEASE)/bin/nopalum

# tools/run-tests.sh leaves out the tests that passed with the same inputs (FULL=1: none).
# The sanitizer build and the pages build at once, after the optimised build (which installs the
# packages both need): the page's last step optimises the linked module on one core for minutes,
# while the sanitizer build's compiles fill the other.
FULL ?= 0
.PHONY: test-builds
test-builds: release
	$(MAKE) --no-print-directory -j2 asan web-tests-ready

test: test-builds
	FULL=$(FULL) ./tools/run-tests.sh $(TEST_JOBS) $(RELEASE) $(ASAN)

debug: deps
	$(CMAKE) -S . -B $(DEBUG) -DCMAKE_BUILD_TYPE=Debug $(LAUNCHER)
	$(CMAKE) --build $(DEBUG) -j$(JOBS)

# The greeting on the card's last picture is drawn by nopalum-card, built first.
card: deps
	@./tools/install-deps.sh $(CARD_DEPS)
	$(CMAKE) -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release $(LAUNCHER)
	$(CMAKE) --build $(RELEASE) -j$(JOBS) --target nopalum-card
	$(MAKE) -C tools/card NOPALUM_CARD=$(abspath $(RELEASE))/bin/nopalum-card

# bench_page sets the page (built by web-tests-ready, with puppeteer-core) beside the program.
bench: release web-tests-ready
	@./tools/install-deps.sh $(BENCH_DEPS)
	for b in $(RELEASE)/bin/bench_*; do $$b; done

format:
	@./tools/install-deps.sh $(FORMAT_DEPS)
	./tools/format.sh --fix

format-check:
	@./tools/install-deps.sh $(FORMAT_DEPS)
	./tools/format.sh

# The programs alone, optimised, without tests or benchmarks, for installing and packaging.
.PHONY: install-build install package
install-build: run-deps
	$(CMAKE) -S . -B $(INSTALL_BUILD) -DCMAKE_BUILD_TYPE=Release -DNL_TESTS=OFF -DNL_BENCH=OFF \
	         -DCMAKE_INSTALL_PREFIX="$(PREFIX)" $(LAUNCHER)
	$(CMAKE) --build $(INSTALL_BUILD) -j$(JOBS)

install: install-build
	DESTDIR="$(DESTDIR)" $(CMAKE) --install $(INSTALL_BUILD)

# The package carries the card's web page and its module (share/nopalum/web) for nopalum-card
# html, so it builds them first; `make install` installs them when `make web` has built them.
package: web install-build
	cpack --config $(INSTALL_BUILD)/CPackConfig.cmake -B build/package
	@ls build/package/nopalum_*.deb

# The package installed with apt-get on a fresh Debian 12 made by debootstrap, where the installed
# nopalum-render plays the card to its end. Needs root and Debian's archive; minutes, so not part
# of `make test`.
.PHONY: package-check
package-check: package
	@./tools/install-deps.sh $(PACKAGE_CHECK_DEPS)
	./tools/packaging/fresh_debian_install.sh build/package/nopalum_*.deb

clean:
	rm -rf build

# Fuzzing, not part of `make test`: the fuzz targets optimised with the sanitizers in build/fuzz,
# each run for MINUTES minutes (two at a time, nice'd), their findings merged into the committed
# corpus tests/fuzz/corpus/ and their runs added to the ledger tests/fuzz/ledger.txt.
# The sound targets spend most of a run under AddressSanitizer mapping and unmapping the large
# blocks that each module and stream allocates, so they fuzz in a build with UBSan alone
# (build/fuzz-ubsan), five to ten times faster; every input they keep runs again under ASan in
# build/fuzz before it joins the corpus.
# FUZZ_DEPS=instrumented first builds the decoders from Debian's sources with the same
# instrumentation (build/fuzz-deps) and links those instead; that build, which sees into the
# decoders, also minimises the corpus (the system build only adds to it). Its decoders carry
# ASan, so every target fuzzes under ASan there.
#   make fuzz MINUTES=10 [FUZZ_DEPS=instrumented]
MINUTES   ?= 5
FUZZ_DEPS ?= system
FUZZ       = build/fuzz$(if $(filter instrumented,$(FUZZ_DEPS)),-instrumented)
FUZZ_TARGETS = fuzz_load_jpeg fuzz_load_png fuzz_audio_mp3 fuzz_audio_xm fuzz_greeting_layout \
  fuzz_greeting_photo fuzz_card_picture
FUZZ_UBSAN = $(if $(filter system,$(FUZZ_DEPS)),build/fuzz-ubsan)
FUZZ_UBSAN_TARGETS = fuzz_audio_mp3 fuzz_audio_xm
FUZZ_DEPS_TOOLS = dpkg-dev bzip2 xz-utils
FUZZ_CONFIGURE = CC=clang CXX=clang++ $(CMAKE) -DCMAKE_BUILD_TYPE=Fuzz \
  -DCMAKE_C_FLAGS_FUZZ="-O2 -g" -DCMAKE_CXX_FLAGS_FUZZ="-O2 -g" \
  -DNL_SANITIZE=ON -DNL_FUZZ=ON -DNL_BENCH=OFF

.PHONY: fuzz fuzz-build

fuzz-build: deps
ifeq ($(FUZZ_DEPS),instrumented)
	@./tools/install-deps.sh $(FUZZ_DEPS_TOOLS)
	./tools/build-decoders.sh fuzz build/fuzz-deps
endif
	$(FUZZ_CONFIGURE) $(LAUNCHER) -S . -B $(FUZZ) \
	  -DNL_FUZZ_DEPS_PREFIX=$(if $(filter instrumented,$(FUZZ_DEPS)),$(CURDIR)/build/fuzz-deps/prefix)
	nice $(CMAKE) --build $(FUZZ) -j$(JOBS) --target $(FUZZ_TARGETS)
ifneq ($(FUZZ_UBSAN),)
	$(FUZZ_CONFIGURE) $(LAUNCHER) -S . -B $(FUZZ_UBSAN) -DNL_SANITIZERS=undefined
	nice $(CMAKE) --build $(FUZZ_UBSAN) -j$(JOBS) --target $(FUZZ_UBSAN_TARGETS)
endif

fuzz: fuzz-build
	FUZZ_MERGE=$(if $(filter instrumented,$(FUZZ_DEPS)),minimise,add) \
	  FUZZ_UBSAN_BUILD=$(FUZZ_UBSAN) FUZZ_UBSAN_TARGETS="$(FUZZ_UBSAN_TARGETS)" \
	  ./tools/fuzz/run-fuzzers.sh $(FUZZ) $(MINUTES) $(FUZZ_TARGETS)

# The card in a web page: the show compiled to WebAssembly with Debian's emscripten, the page and
# the packed card as static files in build/web/ (WEB_OUT). CARD=DIR packs another card; the module
# does not depend on the card, so that only packs it and copies the module already built. The
# decoders are built once from Debian's sources into WEB_DEPS_DIR, outside the clone so that every
# clone of the machine finds them (tools/build-decoders.sh; about 20 minutes of processor time,
# most of it libopenmpt's, the first time).
#   make web [CARD=DIR] [WEB_OUT=DIR] [SINGLE=1]
# SINGLE=1 also writes WEB_OUT/card.html, the card with the page and the module as one file that
# plays opened from the disk (an e-mail or chat attachment), as `nopalum-card html` writes it.
# The browser tests (tests/web, label e2e) need the pages, Debian's chromium, and puppeteer-core
# from npm (tests/web/package-lock.json); npm comes with NodeSource's nodejs, else from Debian.
# The greeting's fonts in the page's fonts/ folder are Debian's, as the native renderer's are,
# less their hinting and glyph names (python3-fonttools).
WEB_DEPS   = emscripten chromium nodejs python3 cmake make pkg-config dpkg-dev bzip2 xz-utils \
             fonts-comfortaa fonts-noto-core python3-fonttools
CARD      ?= card
WEB_OUT   ?= build/web
WEB_BUILD  = build/web-build
WEB_DEPS_DIR ?= $(CACHE_DIR)/web-deps
WEB_PREFIX = $(abspath $(WEB_DEPS_DIR))/prefix
WEB_EMSCRIPTEN = NODE_PATH=/usr/share/nodejs
# The card of the error test: the default card without its first background, and its page.
NO_BACKGROUND_CARD = build/web-cards/no-background
NO_BACKGROUND_WEB = build/web-no-background

.PHONY: web web-deps web-tests-ready

web-deps:
	@./tools/install-deps.sh $(WEB_DEPS)
	./tools/build-decoders.sh web $(WEB_DEPS_DIR)

web: web-deps
	$(WEB_EMSCRIPTEN) ./tools/configure-once.sh $(WEB_BUILD) \
	  emcmake $(CMAKE) -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DNL_WEB_CARD=$(abspath $(CARD)) -DCMAKE_PREFIX_PATH=$(WEB_PREFIX) $(LAUNCHER)
	$(WEB_EMSCRIPTEN) $(CMAKE) --build $(WEB_BUILD) -j$(JOBS) --target nopalum_web \
	  $(if $(SINGLE),nl_web_single)
	rm -rf $(WEB_OUT)
	$(CMAKE) --install $(WEB_BUILD) --prefix $(abspath $(WEB_OUT))
	@echo "The page is in $(WEB_OUT)/; try it with: python3 -m http.server -d $(WEB_OUT)"
ifneq ($(SINGLE),)
	cp $(WEB_BUILD)/single/card.html $(WEB_OUT)/card.html
	@echo "The card as one file: $(WEB_OUT)/card.html; open it in a browser, or send it"
endif

# Before `make test`: both pages and puppeteer-core (installed again only when its lock file
# changed). Where the packages cannot be installed, the browser tests are skipped (they say why);
# a page that does not build fails the test run. The error test's page is a copy of the default
# page with the other card packed into it, so that the web build keeps the default card and a
# second run neither configures it for another card nor packs the default card again.
web-tests-ready:
	@if ./tools/install-deps.sh $(WEB_DEPS); then \
	  command -v npm >/dev/null || ./tools/install-deps.sh npm; \
	  set -e; \
	  $(MAKE) web; \
	  rm -rf $(NO_BACKGROUND_CARD) $(NO_BACKGROUND_WEB) && mkdir -p $(dir $(NO_BACKGROUND_CARD)); \
	  cp -R card $(NO_BACKGROUND_CARD) && rm $(NO_BACKGROUND_CARD)/Artworks/vd-nopalum-1erp-fond.jpg; \
	  cp -R $(WEB_OUT) $(NO_BACKGROUND_WEB); \
	  node $(WEB_BUILD)/bin/card_packer.js site $(NO_BACKGROUND_CARD) $(NO_BACKGROUND_WEB); \
	  [ tests/web/node_modules/.package-lock.json -nt tests/web/package-lock.json ] || \
	    npm ci --prefix tests/web --no-audit --no-fund; \
	else \
	  echo "The browser tests will be skipped: $(WEB_DEPS) could not be installed"; \
	fi
