# The libraries the platform layer uses, built for the web from Debian's
# source packages (apt-get source, which needs a deb-src entry: see
# tools/install-deps.sh). Sources are fetched once into <build>/deps and
# compiled by this build; the targets carry the names the native build gets
# from pkg-config, so src/ links them unchanged.
set(VELMORA_WEB_DEPS "${PROJECT_BINARY_DIR}/deps")
file(MAKE_DIRECTORY "${VELMORA_WEB_DEPS}")

# The unpacked source tree of a Debian source package, fetched when missing.
function(velmora_debian_source package out_var)
  file(GLOB found LIST_DIRECTORIES true "${VELMORA_WEB_DEPS}/${package}-[0-9]*")
  list(FILTER found EXCLUDE REGEX "\\.(dsc|tar|gz|xz|bz2)$")
  if(NOT found)
    message(STATUS "Fetching the Debian source of ${package}")
    execute_process(COMMAND apt-get source -qq ${package}
      WORKING_DIRECTORY "${VELMORA_WEB_DEPS}" RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE why)
    if(failed)
      # The newest version apt knows may not be on the mirror yet (a fresh
      # security update answers 404): try every version it lists.
      execute_process(COMMAND apt-cache showsrc ${package} OUTPUT_VARIABLE listed ERROR_QUIET)
      string(REGEX MATCHALL "Version: [^\n]+" versions "${listed}")
      list(REMOVE_DUPLICATES versions)
      foreach(version IN LISTS versions)
        string(REPLACE "Version: " "" version "${version}")
        execute_process(COMMAND apt-get source -qq ${package}=${version}
          WORKING_DIRECTORY "${VELMORA_WEB_DEPS}" RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE why_version)
        if(NOT failed)
          break()
        endif()
        string(APPEND why "\n${package}=${version}: ${why_version}")
      endforeach()
    endif()
    file(GLOB found LIST_DIRECTORIES true "${VELMORA_WEB_DEPS}/${package}-[0-9]*")
    list(FILTER found EXCLUDE REGEX "\\.(dsc|tar|gz|xz|bz2)$")
    if(failed OR NOT found)
      message(FATAL_ERROR "cannot fetch the Debian source of ${package}: ${why}\n"
        "The web build needs deb-src entries for apt: source tools/install-deps.sh and run "
        "velmora_install_web_deps.")
    endif()
  endif()
  list(GET found 0 dir)
  set(${out_var} "${dir}" PARENT_SCOPE)
endfunction()

# Third-party code is built as its makers build it, without our warnings.
function(velmora_quiet_library name)
  target_compile_options(${name} PRIVATE -w -O2)
endfunction()

# zlib, for libpng.
velmora_debian_source(zlib zlib_dir)
add_library(velmora_web_zlib STATIC
  ${zlib_dir}/adler32.c ${zlib_dir}/compress.c ${zlib_dir}/crc32.c ${zlib_dir}/deflate.c
  ${zlib_dir}/infback.c ${zlib_dir}/inffast.c ${zlib_dir}/inflate.c ${zlib_dir}/inftrees.c
  ${zlib_dir}/trees.c ${zlib_dir}/uncompr.c ${zlib_dir}/zutil.c)
target_include_directories(velmora_web_zlib SYSTEM PUBLIC ${zlib_dir})
velmora_quiet_library(velmora_web_zlib)

# libpng, with the configuration it ships for builds without its scripts.
velmora_debian_source(libpng1.6 png_dir)
configure_file(${png_dir}/scripts/pnglibconf.h.prebuilt ${VELMORA_WEB_DEPS}/png-include/pnglibconf.h COPYONLY)
add_library(velmora_web_png STATIC
  ${png_dir}/png.c ${png_dir}/pngerror.c ${png_dir}/pngget.c ${png_dir}/pngmem.c ${png_dir}/pngpread.c
  ${png_dir}/pngread.c ${png_dir}/pngrio.c ${png_dir}/pngrtran.c ${png_dir}/pngrutil.c ${png_dir}/pngset.c
  ${png_dir}/pngtrans.c ${png_dir}/pngwio.c ${png_dir}/pngwrite.c ${png_dir}/pngwtran.c ${png_dir}/pngwutil.c)
target_include_directories(velmora_web_png SYSTEM PUBLIC ${png_dir} ${VELMORA_WEB_DEPS}/png-include)
target_compile_definitions(velmora_web_png PRIVATE PNG_ARM_NEON_OPT=0)
target_link_libraries(velmora_web_png PUBLIC velmora_web_zlib)
velmora_quiet_library(velmora_web_png)

# libsndfile through its own CMake build, without the external codecs.
velmora_debian_source(libsndfile sndfile_dir)
set(ENABLE_EXTERNAL_LIBS OFF CACHE BOOL "" FORCE)
set(ENABLE_MPEG OFF CACHE BOOL "" FORCE)
set(BUILD_PROGRAMS OFF CACHE BOOL "" FORCE)
set(BUILD_EXAMPLES OFF CACHE BOOL "" FORCE)
set(BUILD_TESTING OFF CACHE BOOL "" FORCE)
set(ENABLE_CPACK OFF CACHE BOOL "" FORCE)
set(ENABLE_PACKAGE_CONFIG OFF CACHE BOOL "" FORCE)
set(INSTALL_PKGCONFIG_MODULE OFF CACHE BOOL "" FORCE)
set(INSTALL_MANPAGES OFF CACHE BOOL "" FORCE)
# Its generated headers appear at build time; the folder must exist before.
file(MAKE_DIRECTORY ${VELMORA_WEB_DEPS}/sndfile-build/include)
add_subdirectory(${sndfile_dir} ${VELMORA_WEB_DEPS}/sndfile-build EXCLUDE_FROM_ALL)
velmora_quiet_library(sndfile)

# libopenmpt from its source lists; XM needs none of its optional decoders.
velmora_debian_source(libopenmpt openmpt_dir)
file(STRINGS ${openmpt_dir}/Makefile.am openmpt_lines REGEX "^MPT_FILES_(SRC_MPT|SRC_OPENMPT|COMMON|SOUNDBASE|SOUNDDSP|SOUNDLIB) \\+= .*\\.cpp$")
set(openmpt_sources ${openmpt_dir}/libopenmpt/libopenmpt_c.cpp ${openmpt_dir}/libopenmpt/libopenmpt_cxx.cpp
  ${openmpt_dir}/libopenmpt/libopenmpt_ext_impl.cpp ${openmpt_dir}/libopenmpt/libopenmpt_impl.cpp)
foreach(line IN LISTS openmpt_lines)
  string(REGEX REPLACE "^[A-Z_]+ \\+= " "" file "${line}")
  list(APPEND openmpt_sources ${openmpt_dir}/${file})
endforeach()
if(NOT openmpt_lines)
  message(FATAL_ERROR "no libopenmpt sources found in ${openmpt_dir}/Makefile.am")
endif()
add_library(velmora_web_openmpt STATIC ${openmpt_sources})
target_include_directories(velmora_web_openmpt SYSTEM PUBLIC ${openmpt_dir})
target_include_directories(velmora_web_openmpt PRIVATE ${openmpt_dir}/build/svn_version ${openmpt_dir}/src
  ${openmpt_dir}/common)
target_compile_definitions(velmora_web_openmpt PRIVATE LIBOPENMPT_BUILD)
velmora_quiet_library(velmora_web_openmpt)

# Under the names src/ links.
add_library(PkgConfig::OPENMPT INTERFACE IMPORTED)
target_link_libraries(PkgConfig::OPENMPT INTERFACE velmora_web_openmpt)
add_library(PkgConfig::SNDFILE INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SNDFILE INTERFACE sndfile)
add_library(PkgConfig::PNG INTERFACE IMPORTED)
target_link_libraries(PkgConfig::PNG INTERFACE velmora_web_png)
