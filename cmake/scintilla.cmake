# Scintilla 5.3.3, the text area of both windows, built from its source as static libraries:
#   ruk_scintilla_call   the typed C++ calls of its messages (no toolkit), for the shared window code
#   ruk_scintilla_win32  the editor with its Win32 layer (the window class "Scintilla")
#   ruk_scintilla_qt     the editor with its Qt layer (ScintillaEditBase); made by
#                        ruk_add_scintilla_qt() once Qt has been found
# scripts/fetch-scintilla.sh (run by scripts/deps.sh) unpacks the source where RUK_SCINTILLA_DIR
# points by default; point it at a copy of your own instead (the folder holding include/, src/,
# qt/ and win32/).
set(RUK_SCINTILLA_VERSION 5.3.3)
set(RUK_SCINTILLA_DIR "${PROJECT_SOURCE_DIR}/build/deps/scintilla-${RUK_SCINTILLA_VERSION}/scintilla"
    CACHE PATH "Scintilla ${RUK_SCINTILLA_VERSION} source folder (holds include/, src/, qt/, win32/)")

set(_sci ${RUK_SCINTILLA_DIR})
if(NOT EXISTS ${_sci}/include/Scintilla.h OR NOT EXISTS ${_sci}/version.txt)
  message(FATAL_ERROR "Scintilla's source is not in RUK_SCINTILLA_DIR (${_sci}): run "
                      "scripts/deps.sh (or scripts/fetch-scintilla.sh), or configure with "
                      "-DRUK_SCINTILLA_DIR= the scintilla folder of Scintilla ${RUK_SCINTILLA_VERSION}")
endif()
file(STRINGS ${_sci}/version.txt _sci_version LIMIT_COUNT 1)
string(REPLACE "." "" _sci_wanted ${RUK_SCINTILLA_VERSION})
if(NOT _sci_version STREQUAL _sci_wanted)
  message(FATAL_ERROR "${_sci} holds Scintilla ${_sci_version}; Ruk is built and tested with "
                      "${RUK_SCINTILLA_VERSION} (${_sci_wanted})")
endif()

# Scintilla's code is not ours to change: built without our warnings, its headers included as the
# system's so that our warnings ignore them too.
function(_ruk_scintilla_target target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /w)
  else()
    target_compile_options(${target} PRIVATE -w)
  endif()
  target_compile_features(${target} PUBLIC cxx_std_17)
  set_target_properties(${target} PROPERTIES CXX_CLANG_TIDY "" POSITION_INDEPENDENT_CODE ON)
endfunction()

add_library(ruk_scintilla_call STATIC ${_sci}/call/ScintillaCall.cxx)
target_include_directories(ruk_scintilla_call SYSTEM PUBLIC ${_sci}/include)
_ruk_scintilla_target(ruk_scintilla_call)

set(_sci_core_names
  AutoComplete CallTip CaseConvert CaseFolder CellBuffer ChangeHistory CharClassify
  CharacterCategoryMap CharacterType ContractionState DBCS Decoration Document EditModel EditView
  Editor Geometry Indicator KeyMap LineMarker MarginView PerLine PositionCache RESearch RunStyles
  ScintillaBase Selection Style UniConversion UniqueString ViewStyle XPM)
list(TRANSFORM _sci_core_names PREPEND ${_sci}/src/ OUTPUT_VARIABLE _sci_core_sources)
list(TRANSFORM _sci_core_sources APPEND .cxx)

# The editor without a platform layer.
add_library(ruk_scintilla_core STATIC ${_sci_core_sources})
target_include_directories(ruk_scintilla_core SYSTEM PUBLIC ${_sci}/include ${_sci}/src)
_ruk_scintilla_target(ruk_scintilla_core)

if(WIN32)
  add_library(ruk_scintilla_win32 STATIC
    ${_sci}/win32/PlatWin.cxx ${_sci}/win32/ScintillaWin.cxx ${_sci}/win32/HanjaDic.cxx)
  target_include_directories(ruk_scintilla_win32 SYSTEM PUBLIC ${_sci}/win32)
  target_compile_definitions(ruk_scintilla_win32 PRIVATE UNICODE _UNICODE)
  target_link_libraries(ruk_scintilla_win32 PUBLIC ruk_scintilla_core
    gdi32 user32 imm32 ole32 uuid oleaut32 msimg32)
  _ruk_scintilla_target(ruk_scintilla_win32)
endif()

# Call once Qt 6 Widgets and Core5Compat have been found.
function(ruk_add_scintilla_qt)
  set(_qt ${RUK_SCINTILLA_DIR}/qt/ScintillaEditBase)
  add_library(ruk_scintilla_qt STATIC
    ${_qt}/PlatQt.cpp ${_qt}/ScintillaQt.cpp ${_qt}/ScintillaEditBase.cpp
    ${_qt}/PlatQt.h ${_qt}/ScintillaQt.h ${_qt}/ScintillaEditBase.h)
  set_target_properties(ruk_scintilla_qt PROPERTIES AUTOMOC ON)
  target_include_directories(ruk_scintilla_qt SYSTEM PUBLIC ${_qt})
  # MAKING_LIBRARY keeps the class from being declared as imported from a DLL on Windows.
  target_compile_definitions(ruk_scintilla_qt PUBLIC SCINTILLA_QT=1 MAKING_LIBRARY=1)
  target_link_libraries(ruk_scintilla_qt PUBLIC ruk_scintilla_core Qt6::Widgets Qt6::Core5Compat)
  _ruk_scintilla_target(ruk_scintilla_qt)
endfunction()
