#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "drawpdf/core/ByteArray.h"
#include "platform/core/MappedFile.h"

namespace Core {

// Files the host names (images, fonts, certificates) are read whole, and only when they are regular
// files: a FIFO or a device would block the library for ever or never end.
class RegularFile {
public:
    // The bytes of the file. Throws Core::IOException naming the file, as "the <kind> <path> ...",
    // when it cannot be opened or read, with 24077 when it is not a regular file, and when it is
    // larger than maxSize.
    static ByteArray read(const std::string& path, const char* kind, std::uint64_t maxSize);
    // The file mapped read-only, with the same checks and refusals as read. For large files read in
    // place (fonts): the bytes stay in the page cache instead of the heap.
    static std::shared_ptr<const MappedFile> map(const std::string& path, const char* kind, std::uint64_t maxSize);
    // True for a regular file (after symbolic links); never opens it.
    static bool exists(const std::string& path) noexcept;
};

} // namespace Core
