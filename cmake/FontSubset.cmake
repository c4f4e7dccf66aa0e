# The browser build's fonts: Debian's two DejaVu faces cut down to the characters the game can show, about a
# twentieth of their size, since the page downloads them. The native game reads the whole fonts. The cut-down
# ones are checked against every text of the game by the render tests (FontCoverageTest).
#
# fl_font_subset() makes the target fl_fonts, which writes them into FL_FONT_SUBSET_DIR under the native
# fonts' file names.
set(FL_FONT_DIR /usr/share/fonts/truetype/dejavu)
set(FL_FONT_SUBSET_DIR ${CMAKE_BINARY_DIR}/fonts)
# Printable ASCII (every number, name and stored value that goes into a text), Latin-1, the general
# punctuation (dashes, bullets, the ellipsis, angle quotes), the arrows, the settings gear, and U+FFFD,
# which the text shows for bytes that are not UTF-8.
set(FL_FONT_UNICODES "U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030-205E,U+2190-2193,U+2699,U+FFFD")

function(fl_font_subset)
  if(TARGET fl_fonts)
    return()
  endif()
  find_program(PYFTSUBSET pyftsubset REQUIRED)
  set(outputs "")
  foreach(face DejaVuSans DejaVuSans-Bold)
    set(out ${FL_FONT_SUBSET_DIR}/${face}.ttf)
    # The legacy kern table is kept: the text's layout reads its kerning from there, so the cut-down fonts
    # set text exactly as the whole ones. The tables only a shaping engine or a maths layout reads are dropped.
    add_custom_command(OUTPUT ${out}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${FL_FONT_SUBSET_DIR}
                       COMMAND ${PYFTSUBSET} ${FL_FONT_DIR}/${face}.ttf --unicodes=${FL_FONT_UNICODES}
                               --legacy-kern --drop-tables+=MATH,GSUB,GPOS,GDEF,FFTM --output-file=${out}
                       DEPENDS ${FL_FONT_DIR}/${face}.ttf ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
                       COMMENT "Cutting ${face} down to the game's characters" VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  add_custom_target(fl_fonts DEPENDS ${outputs})
endfunction()
