# Lays the run-time resources beside the executable (build tree) and under the data folder
# (installed tree). The program looks in both places.
set(KORVALEN_RESOURCE_DIRS skin XML DefaultData)
add_custom_target(korvalen_resources ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KORVALEN_RUNTIME_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/resources ${KORVALEN_RUNTIME_DIR}
  COMMAND ${CMAKE_COMMAND} -DDEST=${KORVALEN_RUNTIME_DIR}/Font -P ${CMAKE_SOURCE_DIR}/cmake/CopyFonts.cmake
  COMMENT "Copying resources and fonts beside the executable")
add_dependencies(korvalen korvalen_resources)

set(KORVALEN_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/korvalen)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${KORVALEN_DATA_INSTALL_DIR})
install(DIRECTORY ${KORVALEN_RUNTIME_DIR}/Font DESTINATION ${KORVALEN_DATA_INSTALL_DIR} OPTIONAL)
