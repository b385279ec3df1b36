# The zip's texts as Windows expects them, every line ending in CR LF: the Windows user's page as
# README.txt, the licence as LICENSE.txt and Scintilla's licence as Scintilla-License.txt.
#   cmake -DREADME=data/windows-readme.txt -DLICENSE=LICENSE
#         -DSCINTILLA_LICENSE=scintilla/License.txt -DOUT=folder -P windows_texts.cmake
foreach(pair README:README.txt LICENSE:LICENSE.txt SCINTILLA_LICENSE:Scintilla-License.txt)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 source)
  list(GET pair 1 name)
  file(READ ${${source}} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  if(NOT text MATCHES "\n$")
    string(APPEND text "\n") # the last line ends too (Scintilla's licence has no final LF)
  endif()
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${OUT}/${name} "${text}")
endforeach()
