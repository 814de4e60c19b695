/*
 * Puts a thin layer between SQLite and its default file system that counts writes, truncations,
 * syncs and deletions and kills the process at a chosen one. Opening a file wraps the real file in
 * a ShimFile, and later calls on it are passed on to the real one. The counter is shared by all
 * files of the process, so a kill point is a position in the whole run.
 */
#include "killingvfs.h"

#include <csignal>
#include <cstring>
#include <sqlite3.h>

namespace {

sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs shimVfs;
sqlite3_io_methods shimMethods;
long killPoint = 0;
long changes = 0;

// Called before the operation is passed on, so the change that hits the kill point does not
// happen: with 3, two changes are made and the third is lost. The count is raised before the
// comparison, so 0 does not match.
void change() {
    if (++changes == killPoint)
        std::raise(SIGKILL);
}

// `base` must stay the first member, because SQLite handles this object as a plain sqlite3_file
// and the casts rely on both having the same address.
struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<ShimFile*>(f)->real;
}
const sqlite3_io_methods& io(sqlite3_file* f) {
    return *real(f)->pMethods;
}

// SQLite owns the ShimFile itself, but the real file was allocated in shimOpen() and is freed
// here, after its own close.
int shimClose(sqlite3_file* f) {
    const int rc = io(f).xClose(real(f));
    sqlite3_free(real(f));
    return rc;
}
int shimRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return io(f).xRead(real(f), buffer, amount, offset);
}
int shimWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    change();
    return io(f).xWrite(real(f), buffer, amount, offset);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
    change();
    return io(f).xTruncate(real(f), size);
}
int shimSync(sqlite3_file* f, int flags) {
    change();
    return io(f).xSync(real(f), flags);
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return io(f).xFileSize(real(f), size);
}
int shimLock(sqlite3_file* f, int level) {
    return io(f).xLock(real(f), level);
}
int shimUnlock(sqlite3_file* f, int level) {
    return io(f).xUnlock(real(f), level);
}
int shimCheckReservedLock(sqlite3_file* f, int* out) {
    return io(f).xCheckReservedLock(real(f), out);
}
int shimFileControl(sqlite3_file* f, int op, void* arg) {
    return io(f).xFileControl(real(f), op, arg);
}
int shimSectorSize(sqlite3_file* f) {
    return io(f).xSectorSize(real(f));
}
int shimDeviceCharacteristics(sqlite3_file* f) {
    return io(f).xDeviceCharacteristics(real(f));
}
// SQLite writes to this mapping directly in memory, so such writes are not counted as changes.
int shimShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return io(f).xShmMap(real(f), region, size, extend, out);
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return io(f).xShmLock(real(f), offset, n, flags);
}
void shimShmBarrier(sqlite3_file* f) {
    io(f).xShmBarrier(real(f));
}
int shimShmUnmap(sqlite3_file* f, int deleteFlag) {
    return io(f).xShmUnmap(real(f), deleteFlag);
}
int shimFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return io(f).xFetch(real(f), offset, amount, out);
}
int shimUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
    return io(f).xUnfetch(real(f), offset, p);
}

int shimOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* shim = reinterpret_cast<ShimFile*>(file);
    shim->real = static_cast<sqlite3_file*>(sqlite3_malloc(realVfs->szOsFile));
    if (!shim->real)
        return SQLITE_NOMEM;
    // Zeroed so that pMethods stays null unless the real xOpen sets it, which the failure branch
    // below depends on.
    std::memset(shim->real, 0, size_t(realVfs->szOsFile));
    const int rc = realVfs->xOpen(realVfs, name, shim->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        // SQLite's rule is that a file whose pMethods is set must be closed even when opening
        // failed.
        if (shim->real->pMethods)
            shim->real->pMethods->xClose(shim->real);
        sqlite3_free(shim->real);
        // With null methods SQLite will not call shimClose() on a real file that is already freed.
        file->pMethods = nullptr;
        return rc;
    }
    file->pMethods = &shimMethods;
    return rc;
}

int shimDelete(sqlite3_vfs*, const char* name, int syncDir) {
    change(); // deleting a rollback journal is a commit
    return realVfs->xDelete(realVfs, name, syncDir);
}

} // namespace

void installKillingVfs(long killAt) {
    killPoint = killAt;
    realVfs = sqlite3_vfs_find(nullptr);
    // Copying the real entry keeps its other functions and limits, such as the path length; only
    // the fields below differ.
    shimVfs = *realVfs;
    shimVfs.zName = "killing";
    // SQLite allocates this many bytes per file, enough for the wrapper alone. The real file gets
    // its own memory in shimOpen().
    shimVfs.szOsFile = int(sizeof(ShimFile));
    shimVfs.xOpen = shimOpen;
    shimVfs.xDelete = shimDelete;
    // Version 3 tells SQLite that the table also has the shared-memory and fetch functions.
    shimMethods = {3,
                   shimClose,
                   shimRead,
                   shimWrite,
                   shimTruncate,
                   shimSync,
                   shimFileSize,
                   shimLock,
                   shimUnlock,
                   shimCheckReservedLock,
                   shimFileControl,
                   shimSectorSize,
                   shimDeviceCharacteristics,
                   shimShmMap,
                   shimShmLock,
                   shimShmBarrier,
                   shimShmUnmap,
                   shimFetch,
                   shimUnfetch};
    // The 1 makes this layer the default, so databases opened without naming a file system use it.
    // It has to be installed before the first one is opened.
    sqlite3_vfs_register(&shimVfs, 1);
}

long fileChangesSoFar() {
    return changes;
}
