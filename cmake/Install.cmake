include(CMakePackageConfigHelpers)

install(TARGETS drawpdf EXPORT drawpdfTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/drawpdf DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(DRAWPDF_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/drawpdf)
install(EXPORT drawpdfTargets NAMESPACE drawpdf:: DESTINATION ${DRAWPDF_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/drawpdfConfig.cmake.in
  ${PROJECT_BINARY_DIR}/drawpdfConfig.cmake INSTALL_DESTINATION ${DRAWPDF_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/drawpdfConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/drawpdfConfig.cmake ${PROJECT_BINARY_DIR}/drawpdfConfigVersion.cmake
  DESTINATION ${DRAWPDF_CMAKE_DIR})

configure_file(${PROJECT_SOURCE_DIR}/cmake/drawpdf.pc.in ${PROJECT_BINARY_DIR}/drawpdf.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/drawpdf.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
