# libsndfile through its own CMake build, without the external codecs.
set(library_project "${source}")
set(library_options -DENABLE_EXTERNAL_LIBS=OFF -DENABLE_MPEG=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF
  -DBUILD_TESTING=OFF -DENABLE_CPACK=OFF -DENABLE_PACKAGE_CONFIG=ON -DINSTALL_PKGCONFIG_MODULE=OFF
  -DINSTALL_MANPAGES=OFF -DENABLE_STATIC_RUNTIME=OFF)
set(library_depends)

function(velmora_import_libsndfile prefix)
  file(GLOB_RECURSE config "${prefix}/*SndFileConfig.cmake")
  get_filename_component(SndFile_DIR "${config}" DIRECTORY)
  find_package(SndFile CONFIG REQUIRED NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  set_target_properties(SndFile::sndfile PROPERTIES IMPORTED_GLOBAL TRUE)
  add_library(PkgConfig::SNDFILE INTERFACE IMPORTED GLOBAL)
  target_link_libraries(PkgConfig::SNDFILE INTERFACE SndFile::sndfile)
endfunction()
