cmake_minimum_required(VERSION 3.25)
# Puts the page together: index.html and the module as they are, and the
# loader with the module's bytes in base64 where it says @MODULE@.
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND base64 -w 0 ${MODULE} OUTPUT_VARIABLE encoded
  COMMAND_ERROR_IS_FATAL ANY)
file(READ ${LOADER} loader)
string(REPLACE "@MODULE@" "${encoded}" loader "${loader}")
file(WRITE ${OUT}/vorlantis.js "${loader}")
configure_file(${MODULE} ${OUT}/vorlantis.wasm COPYONLY)
configure_file(${PAGE} ${OUT}/index.html COPYONLY)
