#pragma once
// Builds ZIP archives for the tests byte by byte (stored, no compression), so that they can hold
// entries no honest package holds: absolute names, ".." components, links leaving the folder,
// special files.
#include <QString>

#include <string>
#include <vector>

struct ZipEntry {
    std::string name;
    std::string content;     // the file's bytes, or the link's target
    unsigned mode = 0100644; // Unix type and permission bits, as the zip tool records them
    bool deflate = false;    // compressed (deflate) instead of stored

    static ZipEntry file(std::string name, std::string content, unsigned perm = 0644)
    {
        return {std::move(name), std::move(content), 0100000u | perm};
    }
    static ZipEntry folder(std::string name) { return {std::move(name), {}, 0040755u}; }
    static ZipEntry symlink(std::string name, std::string target) { return {std::move(name), std::move(target), 0120777u}; }
    static ZipEntry fifo(std::string name) { return {std::move(name), {}, 0010644u}; }
    static ZipEntry deflated(std::string name, std::string content)
    {
        return {std::move(name), std::move(content), 0100644u, true};
    }
};

// The archive's bytes.
std::string zipBytes(const std::vector<ZipEntry>& entries);

// Writes the archive to `path`; false on failure.
bool writeZip(const QString& path, const std::vector<ZipEntry>& entries);
