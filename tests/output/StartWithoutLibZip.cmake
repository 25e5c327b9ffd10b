# Fails when one of PROGRAMS loads libzip, or the crypto or bzip2 library it
# brings, at its start: the programs load libzip only to write an archive.
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND ldd ${program} OUTPUT_VARIABLE loaded COMMAND_ERROR_IS_FATAL ANY)
  if(loaded MATCHES "libzip|libcrypto|libbz2")
    message(FATAL_ERROR "${program} loads ${CMAKE_MATCH_0} at its start:\n${loaded}")
  endif()
endforeach()
