# Libraries from Debian packages (scripts/packages.txt installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(OPENJP2 REQUIRED IMPORTED_TARGET libopenjp2)
if(VERDEL_TESTS)
  find_package(GTest REQUIRED)
  # The game's window tests take its window away from another X client (libx11-dev, with SDL's).
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
endif()
if(VERDEL_BENCH)
  find_package(benchmark REQUIRED)
  # Reference compositing for the blitter and rasterizer benchmarks.
  pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
  # Reference XML parser for the XML parser benchmark.
  pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)
  # Reference sound decoder of the start-up benchmark.
  pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
endif()
# Call stacks of crashes: libunwind walks, libdw names frames and reads their parameters.
pkg_check_modules(LIBUNWIND REQUIRED IMPORTED_TARGET libunwind)
pkg_check_modules(LIBDW REQUIRED IMPORTED_TARGET libdw)
# System fonts: fontconfig finds the face, FreeType renders it.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# Tremor, the integer Ogg Vorbis decoder of the sound effects.
pkg_check_modules(VORBISIDEC REQUIRED IMPORTED_TARGET vorbisidec)
# libxmp renders the tracker-module music of the music backend.
pkg_check_modules(LIBXMP REQUIRED IMPORTED_TARGET libxmp)
# libmpg123 decodes MPEG audio: MP3 sound effects and ".mp3" songs.
pkg_check_modules(LIBMPG123 REQUIRED IMPORTED_TARGET libmpg123)
# HTTP transfers connect through libcurl.
pkg_check_modules(LIBCURL REQUIRED IMPORTED_TARGET libcurl)
# The data-set builder encodes Ogg Vorbis with libvorbisenc and renders SVG with librsvg onto cairo.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0 cairo)
# DejaVu faces (fonts-dejavu-core) for the baked bitmap fonts.
set(VERDEL_FONT_FACES /usr/share/fonts/truetype/dejavu CACHE PATH "Folder of the DejaVu TrueType faces")
