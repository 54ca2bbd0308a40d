#pragma once

#include <string>

// A file the tool reads whole: a plain file of at most mostBytes, refused from what it is and its
// size before a byte of it is read. A FIFO, a device, a socket or a folder is never opened for
// reading as a file, so none can hang the tool or feed it without end; the file system is asked
// only through calls that report, never throw. Empty, with the file's bytes in text, when it is
// read; otherwise why not, without the path ("is a named pipe (FIFO), not a file", "cannot be
// read: its 70000000 bytes are more than the 64000000 a map of the largest level takes"): what
// ends that sentence.
std::string readTextFile(const std::string& path, long long mostBytes, const std::string& what,
                         std::string& text);

// Up to mostBytes of what an open file holds from where it stands, in text; false, with errno
// set, when a read fails. The caller keeps the file and closes it.
bool readOpenFile(int fd, size_t mostBytes, std::string& text);
