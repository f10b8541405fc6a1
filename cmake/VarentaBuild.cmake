# Compiler settings shared by every target of the project.

# A compiler cache where one is installed; the build never needs it.
option(VARENTA_CCACHE "Compile through ccache where it is installed" ON)
find_program(CCACHE_PROGRAM ccache)
if(VARENTA_CCACHE AND CCACHE_PROGRAM)
  # ccache takes a file compiled with a precompiled header only with this sloppiness.
  set(ccache_launcher env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
                      "${CCACHE_PROGRAM}")
  set(CMAKE_C_COMPILER_LAUNCHER ${ccache_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ccache_launcher})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-fpch-preprocess)
  endif()
endif()

# Unity builds: each target's files are compiled in batches, so that the headers they
# share are parsed once a batch. Configure with -DCMAKE_UNITY_BUILD=OFF for a build of
# single files (a compile_commands.json that names every file, say).
if(NOT DEFINED CMAKE_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
endif()
if(NOT DEFINED CMAKE_UNITY_BUILD_BATCH_SIZE)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
endif()

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

add_compile_options(-Wall -Wextra)

if(VARENTA_FUZZ)
  # Every library is built with the fuzzer's coverage instrumentation and the
  # sanitizers, so that the fuzz targets see into the code they call.
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VARENTA_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(VARENTA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # Programs at a fixed address: CTest starts a test program once a test, and a
  # position-independent one spends most of its start relocating itself.
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()

# Our own layers and programs.
function(varenta_target_defaults target)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_compile_definitions(${target} PUBLIC QT_NO_KEYWORDS)
endfunction()

# Precompiled headers: the headers nearly every file of a layer includes, parsed once a
# target. Each layer takes the list of its own level, which holds the levels below it;
# project headers are the most included ones that seldom change.
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON turns them off.
set(VARENTA_PCH_STD
  <algorithm> <array> <cstdint> <cstdio> <cstdlib> <cstring> <ctime> <functional> <map> <memory>
  <optional> <set> <string> <string_view> <utility> <vector>
  <QByteArray> <QObject> <QString> <QStringList>)
set(VARENTA_PCH_CORE ${VARENTA_PCH_STD} <pugixml.hpp>
  ${PROJECT_SOURCE_DIR}/core/ActionLog.h
  ${PROJECT_SOURCE_DIR}/core/ClientConfig.h
  ${PROJECT_SOURCE_DIR}/core/DBHelper.h
  ${PROJECT_SOURCE_DIR}/core/Globalization.h
  ${PROJECT_SOURCE_DIR}/core/IUserNotify.h
  ${PROJECT_SOURCE_DIR}/core/text/strfuncs.h
  ${PROJECT_SOURCE_DIR}/core/time/TimeHelper.h)
set(VARENTA_PCH_NET ${VARENTA_PCH_CORE}
  <QTcpSocket> <QTimer>
  ${PROJECT_SOURCE_DIR}/net/codec/CPkgBuff.h
  ${PROJECT_SOURCE_DIR}/net/codec/PkgBlock.h
  ${PROJECT_SOURCE_DIR}/net/order/CSocketOrderServer.h
  ${PROJECT_SOURCE_DIR}/net/quote/CSocketQuoteServer.h)
set(VARENTA_PCH_RECORDS ${VARENTA_PCH_NET}
  ${PROJECT_SOURCE_DIR}/records/IssueInfo.h
  ${PROJECT_SOURCE_DIR}/records/Notifier.h
  ${PROJECT_SOURCE_DIR}/records/RecordLayer.h
  ${PROJECT_SOURCE_DIR}/records/StatusText.h
  ${PROJECT_SOURCE_DIR}/records/itemAccount.h
  ${PROJECT_SOURCE_DIR}/records/itemAcctLink.h
  ${PROJECT_SOURCE_DIR}/records/itemOrder.h
  ${PROJECT_SOURCE_DIR}/records/itemPosition.h
  ${PROJECT_SOURCE_DIR}/records/itemTrader.h)
set(VARENTA_PCH_QT_WIDGETS
  <QApplication> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox> <QGridLayout> <QHBoxLayout>
  <QKeyEvent> <QLabel> <QLineEdit> <QMdiSubWindow> <QMenu> <QMouseEvent> <QPainter> <QPointer>
  <QPushButton> <QTimer> <QVBoxLayout> <QWidget>)
set(VARENTA_PCH_UI_HEADERS
  ${PROJECT_SOURCE_DIR}/ui/ColorRef.h
  ${PROJECT_SOURCE_DIR}/ui/GdiQt.h
  ${PROJECT_SOURCE_DIR}/ui/grid/CGridCtrl.h
  ${PROJECT_SOURCE_DIR}/ui/grid/CGridCtrlEx.h
  ${PROJECT_SOURCE_DIR}/ui/grid/GridDefs.h)
set(VARENTA_PCH_UI ${VARENTA_PCH_CORE} ${VARENTA_PCH_QT_WIDGETS} ${VARENTA_PCH_UI_HEADERS})
set(VARENTA_PCH_PLATFORM ${VARENTA_PCH_NET} ${VARENTA_PCH_QT_WIDGETS})
set(VARENTA_PCH_SCREENS ${VARENTA_PCH_RECORDS} ${VARENTA_PCH_QT_WIDGETS} ${VARENTA_PCH_UI_HEADERS}
  ${PROJECT_SOURCE_DIR}/client/shell/LangUi.h
  ${PROJECT_SOURCE_DIR}/client/shell/ScreenDef.h
  ${PROJECT_SOURCE_DIR}/client/shell/ScreenFrame.h
  ${PROJECT_SOURCE_DIR}/client/shell/ScreenManager.h)
# What the tests add to their layer's list (QTest where the executable links Qt's test module).
set(VARENTA_PCH_GTEST <gtest/gtest.h>)
set(VARENTA_PCH_QTEST ${VARENTA_PCH_GTEST} <QTest>)
