# libpng, with the configuration it ships for builds without its scripts.
set(library_project "${VELMORA_RECIPES}/libpng1.6")
set(library_options)
set(library_depends zlib)

function(velmora_import_libpng1.6 prefix)
  add_library(velmora_png STATIC IMPORTED GLOBAL)
  set_target_properties(velmora_png PROPERTIES IMPORTED_LOCATION "${prefix}/lib/libpng16.a"
    INTERFACE_INCLUDE_DIRECTORIES "${prefix}/include" INTERFACE_LINK_LIBRARIES velmora_zlib)
  add_library(PkgConfig::PNG INTERFACE IMPORTED GLOBAL)
  target_link_libraries(PkgConfig::PNG INTERFACE velmora_png)
endfunction()
