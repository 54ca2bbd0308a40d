# Run by `cmake --install` (and CPack): installs the desktop entry with its Exec naming the
# launcher by the full path it is being installed to. A menu looks the command up on its own
# PATH, which holds /usr/games at best and never ~/.local/games or another prefix, so only a
# full path starts the game wherever it lies. The prefix is sure only now, since
# `cmake --install --prefix` may change it; a DESTDIR only stages the tree and stays out of it.
#   desktopEntryTemplate   the entry, with @PLATFORMER_EXEC@ where the command goes
#   desktopEntryStage      a directory of the build's to write it in before it is installed
#   desktopEntryName       the name it is installed as
#   desktopEntryLauncher   the launcher's path below the prefix
#   desktopEntryDir        the entry's directory below the prefix
#   desktopEntryDirPermissions   the permissions of directories the install makes

# A path as the Exec key takes it: in double quotes, with ", `, $ and \ escaped, when it holds a
# character the key reserves; then, as in any string value, each backslash doubled and a newline
# written \n; and % doubled, since a single one starts a field code.
function(desktop_entry_exec out command)
    if(command MATCHES "[ \t\n\"'\\\\<>~|&;$*?#()`]")
        string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" command "${command}")
        set(command "\"${command}\"")
    endif()
    string(REPLACE "\\" "\\\\" command "${command}")
    string(REPLACE "\n" "\\n" command "${command}")
    string(REPLACE "%" "%%" command "${command}")
    set(${out} "${command}" PARENT_SCOPE)
endfunction()

cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX NORMALIZE OUTPUT_VARIABLE desktopEntryPrefix)
cmake_path(APPEND desktopEntryPrefix ${desktopEntryLauncher} OUTPUT_VARIABLE desktopEntryCommand)
desktop_entry_exec(PLATFORMER_EXEC "${desktopEntryCommand}")
# Installs into other DESTDIRs or prefixes may run at the same time; each writes its own copy.
string(SHA1 desktopEntryKey "$ENV{DESTDIR}\n${desktopEntryPrefix}")
set(desktopEntryStaged ${desktopEntryStage}/${desktopEntryKey}/${desktopEntryName})
configure_file(${desktopEntryTemplate} ${desktopEntryStaged} @ONLY)
file(INSTALL DESTINATION "${desktopEntryPrefix}/${desktopEntryDir}" TYPE FILE
     DIR_PERMISSIONS ${desktopEntryDirPermissions} FILES ${desktopEntryStaged})
file(REMOVE_RECURSE ${desktopEntryStage}/${desktopEntryKey})
