#pragma once

// Marks the classes and functions a host may use. Everything else in the library is built with hidden
// visibility and stays out of the shared library's symbol table.
#define DRAWPDF_API __attribute__((visibility("default")))
