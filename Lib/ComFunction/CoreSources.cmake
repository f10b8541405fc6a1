# Subsystem 1 files of Lib/ComFunction: text helpers, market clock, module information.
target_sources(varenta_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CModuleVersion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Config.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CPUIfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MarketTimer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MD5.cpp
  ${CMAKE_CURRENT_LIST_DIR}/strfuncs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextCursor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TimeHelper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TimeIntervalCounter.cpp
)
