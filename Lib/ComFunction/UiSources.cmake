# Subsystem 4 files of Lib/ComFunction: conversions between the settings' colour and
# font records and Qt's.
target_sources(varenta_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GdiQt.cpp
)
