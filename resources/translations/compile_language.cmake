# Compiles one language file, run by the build (cmake -P):
#   TS_FILE    the translation source (orvane_XXX.ts)
#   QM_FILE    the language file to write (orvane.XXX beside the program)
#   LRELEASE   Qt's lrelease
# and, to compare the translation with the program's texts first:
#   LUPDATE    Qt's lupdate
#   SOURCE_DIR the folder whose texts must all be translated
#   WORK_FILE  a scratch copy of TS_FILE that lupdate refreshes
# The comparison never changes TS_FILE and never fails the build: it warns
# about every text that has no finished translation, and about translations
# of texts the program no longer has.

cmake_minimum_required(VERSION 3.25)

if(LUPDATE AND SOURCE_DIR AND WORK_FILE)
  configure_file(${TS_FILE} ${WORK_FILE} COPYONLY)
  execute_process(
    COMMAND ${LUPDATE} -no-obsolete -locations none ${SOURCE_DIR} -ts ${WORK_FILE}
    OUTPUT_VARIABLE lupdate_out
    ERROR_VARIABLE lupdate_err
    RESULT_VARIABLE lupdate_result)
  get_filename_component(ts_name ${TS_FILE} NAME)
  if(NOT lupdate_result EQUAL 0)
    message(WARNING "${ts_name}: lupdate failed, the translation was not checked:\n${lupdate_err}")
  else()
    if(lupdate_err)
      # Texts lupdate cannot place (a tr() without a class, say) are texts
      # nobody can translate.
      message(WARNING "${ts_name}: lupdate reports:\n${lupdate_err}")
    endif()

    file(READ ${WORK_FILE} ts)
    # Walked message by message with string(FIND): the texts may hold
    # characters that CMake lists would treat specially.
    set(context "")
    set(unfinished "")
    set(count 0)
    while(TRUE)
      string(FIND "${ts}" "</message>" end)
      if(end EQUAL -1)
        break()
      endif()
      string(SUBSTRING "${ts}" 0 ${end} message)
      math(EXPR next "${end} + 10")
      string(SUBSTRING "${ts}" ${next} -1 ts)
      # A context's name comes before its first message.
      if(message MATCHES "<name>([^<]*)</name>")
        set(context "${CMAKE_MATCH_1}")
      endif()
      if(message MATCHES "<translation type=\"unfinished\""
         OR message MATCHES "<translation></translation>" OR message MATCHES "<translation/>"
         OR NOT message MATCHES "<translation")
        string(REGEX REPLACE ".*<source>" "" source "${message}")
        string(REGEX REPLACE "</source>.*" "" source "${source}")
        string(REPLACE "&lt;" "<" source "${source}")
        string(REPLACE "&gt;" ">" source "${source}")
        string(REPLACE "&quot;" "\"" source "${source}")
        string(REPLACE "&apos;" "'" source "${source}")
        string(REPLACE "&amp;" "&" source "${source}")
        string(APPEND unfinished "\n  ${context}: ${source}")
        math(EXPR count "${count} + 1")
      endif()
    endwhile()
    if(count GREATER 0)
      message(WARNING "${ts_name}: ${count} text(s) of the program have no finished translation "
              "(refresh the file with the update_translations target, then translate):${unfinished}")
    endif()
    if(lupdate_out MATCHES "Removed ([0-9]+) obsolete")
      message(WARNING "${ts_name}: holds ${CMAKE_MATCH_1} translation(s) of texts the program no "
              "longer has (refresh the file with the update_translations target)")
    endif()
  endif()
endif()

execute_process(
  COMMAND ${LRELEASE} -silent ${TS_FILE} -qm ${QM_FILE}
  RESULT_VARIABLE lrelease_result)
if(NOT lrelease_result EQUAL 0)
  message(FATAL_ERROR "lrelease could not compile ${TS_FILE}")
endif()
