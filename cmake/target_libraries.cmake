# The libraries the platform layer uses, built for a target other than this
# machine (the web page, Windows) from Debian's source packages (apt-get
# source, which needs a deb-src entry: see tools/install-deps.sh). One recipe
# per package in cmake/libraries/ says how it is built and how src/ links it,
# under the names the native build gets from pkg-config.
#
# A built library is kept outside the build tree, so a fresh clone (CI)
# reuses it: <cache>/<target>/<package>_<version>-<key>/, the key a hash of
# the toolchain, the flags, the recipe and the keys of the libraries it is
# built against. <cache> is $VELMORA_CACHE_DIR, else $XDG_CACHE_HOME/velmora,
# else ~/.cache/velmora. Anything else is rebuilt, once, under a lock.
#   velmora_target_libraries(<target> <package>...)   in dependency order

if(DEFINED ENV{VELMORA_CACHE_DIR})
  set(VELMORA_CACHE_DIR "$ENV{VELMORA_CACHE_DIR}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(VELMORA_CACHE_DIR "$ENV{XDG_CACHE_HOME}/velmora")
else()
  set(VELMORA_CACHE_DIR "$ENV{HOME}/.cache/velmora")
endif()
set(VELMORA_RECIPES "${CMAKE_CURRENT_LIST_DIR}/libraries")

# The version apt-get source would fetch (no download): from the .dsc's name.
function(velmora_debian_candidate package out_var)
  execute_process(COMMAND apt-get source --print-uris -qq ${package}
    OUTPUT_VARIABLE uris ERROR_QUIET RESULT_VARIABLE failed)
  set(version "")
  if(NOT failed AND uris MATCHES " ${package}_([^ ]+)\\.dsc ")
    set(version "${CMAKE_MATCH_1}")
  endif()
  set(${out_var} "${version}" PARENT_SCOPE)
endfunction()

# Fetches and unpacks a Debian source package into <into>; sets the source
# tree and the version fetched. The newest version apt knows may not be on
# the mirror yet (a fresh security update answers 404): then every version
# it lists is tried.
function(velmora_debian_fetch package into out_dir out_version)
  file(REMOVE_RECURSE "${into}")
  file(MAKE_DIRECTORY "${into}")
  message(STATUS "Fetching the Debian source of ${package}")
  execute_process(COMMAND apt-get source -qq ${package}
    WORKING_DIRECTORY "${into}" RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE why)
  if(failed)
    execute_process(COMMAND apt-cache showsrc ${package} OUTPUT_VARIABLE listed ERROR_QUIET)
    string(REGEX MATCHALL "\nVersion: [^\n]+" versions "\n${listed}")
    list(REMOVE_DUPLICATES versions)
    list(REVERSE versions)
    foreach(version IN LISTS versions)
      string(REPLACE "\nVersion: " "" version "${version}")
      file(REMOVE_RECURSE "${into}")
      file(MAKE_DIRECTORY "${into}")
      execute_process(COMMAND apt-get source -qq ${package}=${version}
        WORKING_DIRECTORY "${into}" RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE why_version)
      if(NOT failed)
        break()
      endif()
      string(APPEND why "\n${package}=${version}: ${why_version}")
    endforeach()
  endif()
  file(GLOB dsc "${into}/${package}_*.dsc")
  file(GLOB found LIST_DIRECTORIES true "${into}/${package}-[0-9]*")
  list(FILTER found EXCLUDE REGEX "\\.(dsc|tar|gz|xz|bz2)$")
  if(failed OR NOT found OR NOT dsc)
    message(FATAL_ERROR "cannot fetch the Debian source of ${package}: ${why}\n"
      "This build needs deb-src entries for apt: source tools/install-deps.sh and run "
      "velmora_install_deb_src.")
  endif()
  get_filename_component(dsc "${dsc}" NAME)
  string(REGEX REPLACE "^${package}_(.*)\\.dsc$" "\\1" version "${dsc}")
  list(GET found 0 dir)
  set(${out_dir} "${dir}" PARENT_SCOPE)
  set(${out_version} "${version}" PARENT_SCOPE)
endfunction()

# The flags every library is built with (below). Part of the key: change
# them and every library is built again.
# VELMORA_LIBRARY_EXTRA_FLAGS, set before this file is included, are added
# to the compiler's (a web build with threads: -pthread).
set(library_compile_flags "-O2 -DNDEBUG -w")
if(VELMORA_LIBRARY_EXTRA_FLAGS)
  list(JOIN VELMORA_LIBRARY_EXTRA_FLAGS " " extra)
  string(APPEND library_compile_flags " ${extra}")
endif()
set(VELMORA_LIBRARY_FLAGS -DCMAKE_BUILD_TYPE=Release
  # Third-party code is built as its makers build it, without our warnings.
  "-DCMAKE_C_FLAGS_RELEASE=${library_compile_flags}" "-DCMAKE_CXX_FLAGS_RELEASE=${library_compile_flags}"
  -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_INSTALL_INCLUDEDIR=include -DBUILD_SHARED_LIBS=OFF)

# What the libraries of one target have in common: the compiler, its
# toolchain file and the flags.
function(velmora_toolchain_key out_var)
  set(identity "${CMAKE_SYSTEM_NAME} ${CMAKE_SYSTEM_PROCESSOR} ${CMAKE_C_COMPILER} ${CMAKE_C_COMPILER_VERSION} "
    "${CMAKE_CXX_COMPILER} ${CMAKE_CXX_COMPILER_VERSION} ${VELMORA_LIBRARY_FLAGS}")
  if(CMAKE_TOOLCHAIN_FILE AND EXISTS "${CMAKE_TOOLCHAIN_FILE}")
    file(SHA256 "${CMAKE_TOOLCHAIN_FILE}" hash)
    string(APPEND identity " ${hash}")
  endif()
  set(${out_var} "${identity}" PARENT_SCOPE)
endfunction()

# A recipe (cmake/libraries/<package>.cmake) sets before it is built:
#   library_project   the CMake project to build: ${source} itself or a
#                     folder of ours beside the recipe that builds ${source}
#   library_options   -D options for it
#   library_depends   packages built before it, whose prefixes it receives
#                     as -D<PACKAGE>_PREFIX=
# and defines velmora_import_<package>(prefix), which makes the targets
# src/ links. Every built library keeps its Debian copyright file in
# <prefix>/share/copyright: the licence texts a release ships.
function(velmora_target_library target package)
  set(recipe "${VELMORA_RECIPES}/${package}.cmake")
  include("${recipe}")
  velmora_toolchain_key(identity)
  file(SHA256 "${recipe}" hash)
  string(APPEND identity " ${hash}")
  if(IS_DIRECTORY "${VELMORA_RECIPES}/${package}")
    file(GLOB_RECURSE own_files "${VELMORA_RECIPES}/${package}/*")
    list(SORT own_files)
    foreach(file IN LISTS own_files)
      file(SHA256 "${file}" hash)
      string(APPEND identity " ${hash}")
    endforeach()
  endif()
  set(dependency_options)
  foreach(dependency IN LISTS library_depends)
    string(APPEND identity " ${VELMORA_LIBRARY_KEY_${dependency}}")
    string(TOUPPER "${dependency}" name)
    string(MAKE_C_IDENTIFIER "${name}" name)
    list(APPEND dependency_options "-D${name}_PREFIX=${VELMORA_LIBRARY_PREFIX_${dependency}}")
  endforeach()
  string(SHA256 key "${identity}")
  string(SUBSTRING "${key}" 0 16 key)

  set(store "${VELMORA_CACHE_DIR}/${target}")
  set(pin "${store}/${package}.fetched")
  velmora_debian_candidate(${package} version)
  # A candidate that could not be fetched before was built as this version.
  if(EXISTS "${pin}")
    file(STRINGS "${pin}" pinned)
    string(REPLACE " " ";" pinned "${pinned}")
    list(GET pinned 0 asked)
    if(asked STREQUAL version)
      list(GET pinned 1 version)
    endif()
  endif()
  string(REPLACE ":" "_" entry "${package}_${version}-${key}")
  file(MAKE_DIRECTORY "${store}")
  file(LOCK "${store}/${package}.lock" GUARD FUNCTION TIMEOUT 7200)
  if(NOT version OR NOT EXISTS "${store}/${entry}/share/copyright")
    set(work "${PROJECT_BINARY_DIR}/target-libraries/${package}")
    velmora_debian_fetch(${package} "${work}/source" source fetched)
    if(version AND NOT fetched STREQUAL version)
      file(WRITE "${pin}" "${version} ${fetched}\n")
    endif()
    set(version "${fetched}")
    string(REPLACE ":" "_" entry "${package}_${version}-${key}")
  endif()
  set(prefix "${store}/${entry}")
  if(NOT EXISTS "${prefix}/share/copyright")
    message(STATUS "Building ${package} ${version} for ${target} (once: kept in ${prefix})")
    include("${recipe}")  # again, now that ${source} is known
    set(staging "${prefix}.partial")
    file(REMOVE_RECURSE "${staging}" "${work}/build")
    string(TIMESTAMP started "%s")
    set(log "${work}/build.log")
    execute_process(
      COMMAND ${CMAKE_COMMAND} -S "${library_project}" -B "${work}/build" -G Ninja ${VELMORA_LIBRARY_FLAGS}
        "-DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}" "-DCMAKE_INSTALL_PREFIX=${staging}" "-DSOURCE=${source}" ${dependency_options} ${library_options}
      OUTPUT_FILE "${log}" ERROR_FILE "${log}" RESULT_VARIABLE failed)
    foreach(step IN ITEMS "--build;${work}/build;-j;2" "--install;${work}/build")
      if(NOT failed)
        execute_process(COMMAND ${CMAKE_COMMAND} ${step}
          OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE failed)
        file(APPEND "${log}" "${out}")
      endif()
    endforeach()
    if(failed)
      message(FATAL_ERROR "building ${package} for ${target} failed: see ${log}")
    endif()
    file(MAKE_DIRECTORY "${staging}/share")
    file(COPY_FILE "${source}/debian/copyright" "${staging}/share/copyright")
    file(RENAME "${staging}" "${prefix}")
    string(TIMESTAMP finished "%s")
    math(EXPR seconds "${finished} - ${started}")
    message(STATUS "Built ${package} for ${target} in ${seconds} s")
  endif()
  set(VELMORA_LIBRARY_PREFIX_${package} "${prefix}" CACHE INTERNAL "")
  set(VELMORA_LIBRARY_KEY_${package} "${key}" CACHE INTERNAL "")
  set(VELMORA_LIBRARY_VERSION_${package} "${version}" CACHE INTERNAL "")
  cmake_language(CALL velmora_import_${package} "${prefix}")
endfunction()

function(velmora_target_libraries target)
  foreach(package IN LISTS ARGN)
    velmora_target_library(${target} ${package})
  endforeach()
  set_property(GLOBAL PROPERTY VELMORA_TARGET_LIBRARIES ${ARGN})
endfunction()
