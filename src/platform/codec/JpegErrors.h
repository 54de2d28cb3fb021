#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace Drawing::Codec {

// libjpeg reports errors by calling a function that must not return: it jumps back to the call that set
// `jump`, with the message formatted for our exception.
struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

inline void jpegOnError(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrorManager*>(info->err);
    errors->base.format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings (a file that ends early) are recoverable: libjpeg goes on, and so do we, silently.
inline void jpegOnMessage(j_common_ptr, int) {}

} // namespace Drawing::Codec
