# The picture and sound decoders, found by pkg-config: the machine's -dev packages, or in the
# browser build the WebAssembly builds of tools/build-decoders.sh web.
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng16)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(OPENMPT REQUIRED IMPORTED_TARGET libopenmpt)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(SYN123 REQUIRED IMPORTED_TARGET libsyn123)
