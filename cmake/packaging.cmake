# Debian packages of the module, one per install component (scripts/package builds them):
#   balanco       runtime: the module library, the converters, the database scripts, balanco-db
#   balanco-dev   dev: the host's C header and the pkg-config file
#   balanco-demo  demo: the stand-in host balanco-host and the demonstration data
# Library dependencies come from dpkg-shlibdeps over the binaries actually packaged.

set(BALANCO_MAINTAINER "Balanço de Materiais developers <balanco@example.org>")

# Every package carries its copyright file and its changelog where Debian wants them.
set(BALANCO_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${BALANCO_CHANGELOG}
  COMMAND gzip -n -9 -c ${CMAKE_BINARY_DIR}/packaging/changelog > ${BALANCO_CHANGELOG}
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog VERBATIM)
add_custom_target(balanco_changelog ALL DEPENDS ${BALANCO_CHANGELOG})
foreach(component runtime dev demo)
  set(package balanco)
  if(NOT component STREQUAL "runtime")
    set(package balanco-${component})
  endif()
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${BALANCO_CHANGELOG}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME balanco)
set(CPACK_PACKAGE_VENDOR "Balanço de Materiais")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${BALANCO_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev demo)
set(CPACK_COMPONENTS_GROUPING IGNORE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME balanco)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME balanco-dev)
set(CPACK_DEBIAN_DEMO_PACKAGE_NAME balanco-demo)
set(CPACK_COMPONENT_DEV_DEPENDS runtime)
set(CPACK_COMPONENT_DEMO_DEPENDS runtime)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)

# Beyond the linked libraries: psql for balanco-db, and Qt's platform plugins, which Qt loads
# at run time (the offscreen one prints without a display).
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "postgresql-client, qt6-qpa-plugins")
# The server side needs orafce; the fonts print the reports' Arial and Tahoma in the same
# room; Qt's own texts (Yes/No, Cut/Paste) in the module's languages.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS
    "postgresql-15-orafce, fonts-liberation, fonts-dejavu-core, qt6-translations-l10n")
set(CPACK_DEBIAN_DEMO_PACKAGE_RECOMMENDS "postgresql-15, postgresql-15-orafce")

set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "stocktaking module of an ERP (Balanço de Materiais)
A plug-in library that an ERP host loads into its own process to count
the stock of its warehouses: counts, items, barcode readings, collector
files and the printout. This package holds the library, the collector
converters convxpf and convfxp, the database scripts and balanco-db,
which installs or upgrades the module's objects in the ERP's
PostgreSQL database.")
set(CPACK_COMPONENT_DEV_DESCRIPTION "stocktaking module of an ERP - host development files
The C header with the module library's entries and their calling
rules, and the pkg-config file, for writing the host that loads the
module.")
set(CPACK_COMPONENT_DEMO_DESCRIPTION "stocktaking module of an ERP - demonstration host and data
balanco-host stands in for the ERP: it connects to a database, selects
the company, loads the module and opens the count list, or prints a
count to PDF. The demonstration data (companies, materials,
warehouses, counts) goes into a database with balanco-db install --demo.")

include(CPack)
