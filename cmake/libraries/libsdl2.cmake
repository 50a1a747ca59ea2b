# SDL2 through its own CMake build, static; our entry point is our own.
set(library_project "${source}")
set(library_options -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
  -DSDL2_DISABLE_UNINSTALL=ON)
set(library_depends)

function(velmora_import_libsdl2 prefix)
  file(GLOB_RECURSE config "${prefix}/*SDL2Config.cmake")
  get_filename_component(SDL2_DIR "${config}" DIRECTORY)
  find_package(SDL2 CONFIG REQUIRED NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  set_target_properties(SDL2::SDL2-static PROPERTIES IMPORTED_GLOBAL TRUE)
  add_library(PkgConfig::SDL2 INTERFACE IMPORTED GLOBAL)
  target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2::SDL2-static)
endfunction()
