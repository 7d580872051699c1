# The five private fonts come from Debian font packages; each is copied under the file name the
# program loads. A font whose package is missing is skipped, as the program skips it at run time.
file(MAKE_DIRECTORY ${DEST})
set(FONT_MAP
  "Simplified_Chinese.ttf|/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
  "Halvard-Regular.otf|/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "NotoSansThai-Regular.ttf|/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf"
  "NotoSansCJKtc-Regular.otf|/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
  "arial.ttf|/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf")
foreach(entry ${FONT_MAP})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 source)
  if(EXISTS ${source})
    if(NOT EXISTS ${DEST}/${name})
      file(COPY_FILE ${source} ${DEST}/${name})
    endif()
  else()
    message(STATUS "Font source ${source} not found; ${name} skipped")
  endif()
endforeach()
