#include "platform/core/MappedFile.h"

#include <sys/mman.h>

namespace Core {

MappedFile::~MappedFile()
{
    if (address_)
        ::munmap(address_, size_);
}

} // namespace Core
