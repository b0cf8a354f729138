/*
 * Gives each test its own folder under the system temporary directory, with a unique suffix,
 * deleted with its contents when the object dies, plus helpers that write, read and make runnable
 * the files placed there. An empty root means creation failed; that is reported as a non-fatal
 * test failure, and the destructor then removes nothing.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

// A fresh folder for one test, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable string
        // that ends in those six characters.
        std::string pattern = (std::filesystem::temp_directory_path() / "amp-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            root = pattern;
        else
            ADD_FAILURE() << "cannot create a temporary folder";
    }
    ~TempFolder() {
        // Passing an error code keeps remove_all from throwing inside a destructor.
        std::error_code ignored;
        if (!root.empty())
            std::filesystem::remove_all(root, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return root; }
    // For example, a root of /tmp/amp-test-abc123 and the name "a.txt" give
    // "/tmp/amp-test-abc123/a.txt".
    std::string operator/(const std::string& name) const { return root + "/" + name; }

private:
    std::string root;
};

inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
    // Truncation makes a shorter rewrite replace the old contents rather than leave their tail
    // behind.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A shell script that the PATH finds under its name.
inline void WriteProgram(const std::string& path, const std::string& body) {
    WriteWholeFile(path, "#!/bin/sh\n" + body);
    // ASSERT_EQ returns only from this void helper, so a failed chmod ends this function, not the
    // calling test.
    ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
}
