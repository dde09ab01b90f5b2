#pragma once

#include <QString>

class Connection;

// Realistic generated achievements for trying the program, screenshots and benchmarks. The same seed
// always gives the same data.
namespace DemoData {

struct Options
{
    int achievements = 100;
    int firstYear = 0; // 0: the current year
    int lastYear = 0;
    quint32 seed = 1;
};

struct Summary
{
    int achievements = 0;
    int deleted = 0;
    int appraised = 0;
    qint64 rows = 0; // rows written in all tables
};

// Adds the achievements with all their documents to an open database, in one transaction. Running
// numbers continue after those already in each year.
Summary fill(Connection *db, const Options &options);
// The same on a database file of the program (opened with the program's password).
Summary fillFile(const QString &path, const Options &options);

} // namespace DemoData
