#pragma once

#include <filesystem>
#include <string>

#include <sys/stat.h>

// A file a command is to replace, looked up once, when it is made: a symbolic link there is
// followed to the file it names (the designer's own link is written through), and the folder
// that file is in is held open, so that what is checked and what is written are the same file
// however the path changes meanwhile. The one way the tool writes a file.
class OutputFile {
public:
    explicit OutputFile(const std::string& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const std::string& path() const { return given; }

    // Empty when the file could be replaced as far as can be told without writing; otherwise
    // the one line replace would give. A read-only file, or anything but a plain file, is
    // refused; so is a folder that does not let a new file be made.
    const std::string& problem() const { return why; }

    // Whether a plain file stands there, and which file it is: by device and inode, so that a
    // command can tell it from its inputs by any name.
    bool holdsPlainFile() const { return found && S_ISREG(entry.st_mode); }
    bool isFile(const struct stat& other) const;

    // The file found there, opened for reading: -1 when there is none, or when another stands
    // there now. The caller closes it.
    int openForReading() const;

    // Puts text in place of the file through a temporary file beside it and a rename, so that a
    // failure at any point (a full disk, a killed process) leaves either the old file whole or
    // the new one whole, never a mix, and nothing beside it. A file that is replaced keeps its
    // permissions. When another file has taken the checked one's place since it was looked up
    // (or one has appeared where there was none), that one is put back as it was and the write
    // is refused. Returns an empty string, or one line saying why the file was left as it was.
    std::string replace(const std::string& text) const;

private:
    std::string failure(const std::string& what) const;
    void lookUp(std::string file);
    std::string commit(const std::string& temporary) const;

    std::string given, name, why;
    std::filesystem::path resolvedFolder; // where name is, as the links led

    int folder = -1;
    bool found = false;
    struct stat entry {};
};

// The same, for a command that checks nothing of what is there first.
std::string replaceFile(const std::string& path, const std::string& text);
