#pragma once

#include "CliSupport.h"

#include <QCoreApplication>
#include <memory>

// Commands of cjt that live in files of their own (tools/cjt_*.cpp). Each returns the exit status and
// throws AppError with a one-line Chinese reason when it fails.

// cjt codelists export DIR | import DIR (tools/cjt_codelists.cpp).
int runCodeLists(const cli::Arguments &a);
// cjt doc: the six Word documents without a window (tools/cjt_doc.cpp).
int runDoc(const cli::Arguments &a);
// cjt export / cjt import: packages to and from folders and data disks (tools/cjt_exchange.cpp).
int runExport(const cli::Arguments &a);
int runImport(const cli::Arguments &a);
// cjt stats: the count by one field with its report and chart; cjt compact: the live database
// compacted after a backup (tools/cjt_stats.cpp).
int runStats(const cli::Arguments &a);
int runCompact(const cli::Arguments &a);
// cjt xlsx: a list of the year as an Excel workbook (tools/cjt_xlsx.cpp).
int runXlsx(const cli::Arguments &a);
// The application object of a run: a QGuiApplication on the offscreen platform when cjt stats draws
// its report or chart, otherwise a plain QCoreApplication, so that no command needs a display.
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv);
