# libopenmpt from its own source lists; XM needs none of its optional decoders.
set(library_project "${VELMORA_RECIPES}/libopenmpt")
set(library_options)
set(library_depends)

function(velmora_import_libopenmpt prefix)
  add_library(velmora_openmpt STATIC IMPORTED GLOBAL)
  set_target_properties(velmora_openmpt PROPERTIES IMPORTED_LOCATION "${prefix}/lib/libopenmpt.a"
    INTERFACE_INCLUDE_DIRECTORIES "${prefix}/include")
  if(WIN32)
    # Its UUIDs come from the system's RPC library.
    set_target_properties(velmora_openmpt PROPERTIES INTERFACE_LINK_LIBRARIES "rpcrt4")
  endif()
  add_library(PkgConfig::OPENMPT INTERFACE IMPORTED GLOBAL)
  target_link_libraries(PkgConfig::OPENMPT INTERFACE velmora_openmpt)
endfunction()
