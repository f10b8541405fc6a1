# Subsystem 2 files of Lib/ComFunction: packet codec and blocks, packed date-time,
# password scrambler and packet-body cipher.
target_sources(varenta_net PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CEncrypt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CEncryptHelper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CGTime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CPkgBuff.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PkgBlock.cpp
)
