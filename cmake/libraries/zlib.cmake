# zlib, for libpng: its sources as a static library of ours.
set(library_project "${VELMORA_RECIPES}/zlib")
set(library_options)
set(library_depends)

function(velmora_import_zlib prefix)
  add_library(velmora_zlib STATIC IMPORTED GLOBAL)
  set_target_properties(velmora_zlib PROPERTIES IMPORTED_LOCATION "${prefix}/lib/libz.a"
    INTERFACE_INCLUDE_DIRECTORIES "${prefix}/include")
endfunction()
