#pragma once

// Everything a test needs to have its PDFs opened by independent readers: include this one header.
#include "support/Password.h"
#include "support/PdfJs.h"
#include "support/Process.h"
#include "support/Raster.h"
#include "support/ReaderCheck.h"
#include "support/ReaderOutputs.h"
#include "support/TempPdf.h"
