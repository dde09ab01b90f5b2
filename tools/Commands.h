#pragma once

#include "CliSupport.h"

// Commands of cjt that live in files of their own (tools/cjt_*.cpp). Each returns the exit status and
// throws AppError with a one-line Chinese reason when it fails.

// cjt codelists export DIR | import DIR (tools/cjt_codelists.cpp).
int runCodeLists(const cli::Arguments &a);
// cjt doc: the six Word documents without a window (tools/cjt_doc.cpp).
int runDoc(const cli::Arguments &a);
// cjt export / cjt import: packages to and from folders and data disks (tools/cjt_exchange.cpp).
int runExport(const cli::Arguments &a);
int runImport(const cli::Arguments &a);
