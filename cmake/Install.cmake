# Installs the libraries as a package: find_package(imgenv COMPONENTS block
# plot raster) gives imgenv::block, imgenv::plot and imgenv::raster (and
# imgenv::block_plot, the earlier name of imgenv::plot); pkg-config gives
# imgenv-block and imgenv-block-plot.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(IMGENV_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/imgenv)

install(TARGETS block raster plot EXPORT imgenvTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/block/include/ ${PROJECT_SOURCE_DIR}/raster/include/
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT imgenvTargets NAMESPACE imgenv:: DESTINATION ${IMGENV_CMAKE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/imgenvConfig.cmake.in
  ${PROJECT_BINARY_DIR}/imgenvConfig.cmake INSTALL_DESTINATION ${IMGENV_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/imgenvConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/imgenvConfig.cmake ${PROJECT_BINARY_DIR}/imgenvConfigVersion.cmake
        DESTINATION ${IMGENV_CMAKE_DIR})

file(RELATIVE_PATH IMGENV_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
foreach(pc imgenv-block imgenv-block-plot)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
