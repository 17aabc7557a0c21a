# Run as cmake -DINPUT=messages.mc -DOUTPUT=file -P WindmcInput.cmake: the message table as windmc
# can read it. windmc takes the severity and facility names (Error, Warning, System, ...) for
# keywords wherever they stand, so a message named Error is a syntax error to it; the names only
# go to the header, which the program does not use, so each gets a prefix there.
file(READ ${INPUT} text)
string(REGEX REPLACE "(^|\n)SymbolicName=" "\\1SymbolicName=Event" text "${text}")
file(WRITE ${OUTPUT} "${text}")
