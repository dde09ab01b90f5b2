// A library preloaded into a process under test (LD_PRELOAD) that ends the process at a chosen change to
// the disk, so a test can stop a write at every point it passes through.
//
// It counts the changes a crash can fall between: every write, truncation and sync SQLite makes to any
// of its files (the database, its journal), every file SQLite deletes (deleting the journal commits a
// transaction), and every rename (a file put in place). Environment:
//   CJT_CRASH_AT=N        count; when N > 0, the process is signalled just before the N-th change
//   CJT_CRASH_SIGNAL=S    the signal (default 9, SIGKILL; 15 is what a logout or shutdown sends)
//   CJT_CRASH_COUNT=FILE  at a normal end, the number of changes counted is written here, and on a
//                         second line one letter per change: w write, t truncate, s sync, d delete,
//                         r rename (so a test can pick the points that matter in a long run)
// Without CJT_CRASH_AT the library does nothing. A run with CJT_CRASH_AT=0 and CJT_CRASH_COUNT tells a
// test how many points the whole step passes; it then stops runs at 1, 2, … up to that number.

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

long g_stopAt = -1; // -1: not active
long g_count = 0;
char *g_kinds = nullptr; // one letter per change, while counting
long g_kindsSize = 0;
int g_signal = SIGKILL;
const char *g_countFile = nullptr;
sqlite3_vfs *g_real = nullptr;
sqlite3_vfs g_vfs;

void change(char kind)
{
    if (g_stopAt < 0)
        return;
    if (g_countFile) {
        if (g_count >= g_kindsSize) {
            g_kindsSize = g_kindsSize ? 2 * g_kindsSize : 4096;
            g_kinds = static_cast<char *>(std::realloc(g_kinds, size_t(g_kindsSize)));
        }
        if (g_kinds)
            g_kinds[g_count] = kind;
    }
    ++g_count;
    if (g_stopAt > 0 && g_count >= g_stopAt) {
        ::kill(::getpid(), g_signal);
        ::_exit(128 + g_signal); // a caught signal ends the process just as abruptly
    }
}

struct File
{
    sqlite3_file base;
    sqlite3_file *real; // follows this struct in the same allocation
};

sqlite3_file *realOf(sqlite3_file *f)
{
    return reinterpret_cast<File *>(f)->real;
}

int xClose(sqlite3_file *f)
{
    sqlite3_file *r = realOf(f);
    const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
int xRead(sqlite3_file *f, void *buf, int amount, sqlite3_int64 offset)
{
    return realOf(f)->pMethods->xRead(realOf(f), buf, amount, offset);
}
int xWrite(sqlite3_file *f, const void *buf, int amount, sqlite3_int64 offset)
{
    change('w');
    return realOf(f)->pMethods->xWrite(realOf(f), buf, amount, offset);
}
int xTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    change('t');
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int xSync(sqlite3_file *f, int flags)
{
    change('s');
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int xFileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int xLock(sqlite3_file *f, int level)
{
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
int xUnlock(sqlite3_file *f, int level)
{
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int xCheckReservedLock(sqlite3_file *f, int *out)
{
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int xFileControl(sqlite3_file *f, int op, void *arg)
{
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int xSectorSize(sqlite3_file *f)
{
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int xDeviceCharacteristics(sqlite3_file *f)
{
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}
int xShmMap(sqlite3_file *f, int page, int size, int extend, void volatile **out)
{
    return realOf(f)->pMethods->xShmMap(realOf(f), page, size, extend, out);
}
int xShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file *f)
{
    realOf(f)->pMethods->xShmBarrier(realOf(f));
}
int xShmUnmap(sqlite3_file *f, int deleteFlag)
{
    return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
}
// Version 1 methods only for files whose real methods are version 1; memory-mapped reads are left out
// (version 2 without xFetch), so every read and write goes through the counted calls.
const sqlite3_io_methods methods = {2,
                                    xClose,
                                    xRead,
                                    xWrite,
                                    xTruncate,
                                    xSync,
                                    xFileSize,
                                    xLock,
                                    xUnlock,
                                    xCheckReservedLock,
                                    xFileControl,
                                    xSectorSize,
                                    xDeviceCharacteristics,
                                    xShmMap,
                                    xShmLock,
                                    xShmBarrier,
                                    xShmUnmap,
                                    nullptr,
                                    nullptr};
const sqlite3_io_methods methodsV1 = {1,
                                      xClose,
                                      xRead,
                                      xWrite,
                                      xTruncate,
                                      xSync,
                                      xFileSize,
                                      xLock,
                                      xUnlock,
                                      xCheckReservedLock,
                                      xFileControl,
                                      xSectorSize,
                                      xDeviceCharacteristics,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};

int vfsOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    auto *file = reinterpret_cast<File *>(f);
    file->real = reinterpret_cast<sqlite3_file *>(file + 1);
    const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    if (file->real->pMethods)
        f->pMethods = file->real->pMethods->iVersion >= 2 ? &methods : &methodsV1;
    else
        f->pMethods = nullptr;
    return rc;
}

int vfsDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    change('d');
    return g_real->xDelete(g_real, name, syncDir);
}

template <typename F> F next(const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

void writeCount()
{
    if (!g_countFile || g_stopAt < 0)
        return;
    if (FILE *out = std::fopen(g_countFile, "w")) {
        std::fprintf(out, "%ld\n", g_count);
        if (g_kinds)
            std::fwrite(g_kinds, 1, size_t(g_count), out);
        std::fputc('\n', out);
        std::fclose(out);
    }
}

__attribute__((constructor)) void start()
{
    const char *at = std::getenv("CJT_CRASH_AT");
    if (!at)
        return;
    g_stopAt = std::strtol(at, nullptr, 10);
    if (const char *s = std::getenv("CJT_CRASH_SIGNAL"))
        g_signal = std::atoi(s);
    g_countFile = std::getenv("CJT_CRASH_COUNT");
    std::atexit(writeCount);
    g_real = sqlite3_vfs_find(nullptr);
    g_vfs = *g_real;
    g_vfs.iVersion = g_real->iVersion;
    g_vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
    g_vfs.zName = "cjt_crashpoint";
    g_vfs.pNext = nullptr;
    g_vfs.xOpen = vfsOpen;
    g_vfs.xDelete = vfsDelete;
    sqlite3_vfs_register(&g_vfs, 1);
}

} // namespace

// Renames put finished files in place; each is a point to stop at.
extern "C" int rename(const char *from, const char *to)
{
    change('r');
    return next<int (*)(const char *, const char *)>("rename")(from, to);
}

extern "C" int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    change('r');
    return next<int (*)(int, const char *, int, const char *)>("renameat")(fromDir, from, toDir, to);
}

extern "C" int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags)
{
    change('r');
    return next<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2")(fromDir, from,
                                                                                          toDir, to, flags);
}
