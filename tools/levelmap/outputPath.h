#pragma once

#include "files/outputFile.h"

#include <string>
#include <vector>

// What a command writes, by which a file there already is known for its own earlier output.
enum class OutputKind { level, tiledMap, picture };

// Empty when a command may put a file of the kind at output, made from the files at inputs;
// otherwise one line, the output's path first, saying why not. Refused: an output that is one of
// its inputs by any name (the same path, a symbolic link, a path through "..", a hard link: the
// same device and inode as the file the output was looked up to be), and a plain file there
// already that holds anything but that kind, unless it is empty: one slip of the shell's history
// must not turn a designer's map into a level or a level into a picture. What it checks is the
// file output holds, which is the one output.replace writes. Whatever else stops the write (a
// folder, a read-only file) is the writer's to say. Reads what is there only to tell its kind;
// changes nothing.
std::string whyNotOutput(const OutputFile& output, OutputKind kind,
                         const std::vector<std::string>& inputs);
