# Writes the sample BBS afresh with mkbbs and compares it with the committed one.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${MKBBS} sample ${WORK} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "mkbbs failed: ${result}")
endif()
foreach(name CONFIG.QRD DATA/USER.QRD DATA/ALIAS.QRD DATA/NODES.QRD)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${name} ${SOURCE}/${name}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${name} differs from what mkbbs writes")
  endif()
endforeach()
