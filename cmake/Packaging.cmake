# `make package`: a Debian package of what `make install` installs (packaging/CMakeLists.txt),
# under /usr, written by CPack, which Debian's lintian passes without an error or a warning. Its Depends names the Debian 12 packages of the shared libraries
# the programs link (the versions dpkg-shlibdeps finds for them) and zlib under libpng, so that
# `apt-get install ./nopalum_*.deb` pulls in what the card needs; tests/packaging checks the list
# against the libraries the built programs actually need.
set(CPACK_GENERATOR DEB)
# CPack installs through the build's preinstall target, which by default first brings every target
# of the tree up to date: in a test build, a check of some thousand test and benchmark targets that
# took about two minutes of the packaging test on a busy machine. Whoever packages has built first
# (`make package` builds the programs, the packaging test runs after the build).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_PACKAGE_NAME nopalum)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Nopa Lum! developers <nopalum@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "birthday card that plays itself")
# The lines of the long description stay within Debian's 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "Nopa Lum! plays a short cartoon full screen or in a window: a visitor talks
with a pair of eyes inside a fridge, a hand reaches out, little lights fly, and
a birthday song closes the show. It comes with nopalum-render, which plays the
card without a window and writes its frames, sound and video, and nopalum-card,
which checks a card made by hand.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 11), libsdl2-2.0-0 (>= 2.0.18), \
libjpeg62-turbo (>= 1.3.1), libpng16-16 (>= 1.6.2-1), zlib1g, libopenmpt0 (>= 0.3.0), \
libmpg123-0 (>= 1.28.0), libsyn123-0 (>= 1.26.0), libavcodec59 (>= 7:5.1), \
libavformat59 (>= 7:5.1), libavfilter8 (>= 7:5.1), libavutil57 (>= 7:5.1), libswresample4 (>= 7:5.1), libswscale6 (>= 7:5.1), \
libfreetype6 (>= 2.12), libharfbuzz0b (>= 6.0.0+dfsg), libfribidi0 (>= 1.0.8), \
fonts-comfortaa, fonts-noto-core")
include(CPack)
