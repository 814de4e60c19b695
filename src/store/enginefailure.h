#pragma once

#include "databasetarget.h"

#include <QString>

class QSqlError;

namespace zlv {

// What went wrong in the engine, as far as the office can act on it.
enum class EngineFailure {
    Other,
    ConnectionLost, // the server went away under an open connection
    Unreachable,    // no server answers where the settings point
    TimedOut,       // the server did not answer in time
    Busy,           // another seat holds what this one needs (locks, statement time-out)
    DiskFull,
    ReadOnly,
    Damaged, // pages of the file cannot be read
    NoSuchDatabase,
    AuthenticationFailed,
};

// Sorts an engine's error by its code (the file's result code, the server's SQLSTATE), falling
// back on the driver's words where the driver gives no code (a refused connection).
[[nodiscard]] EngineFailure classifyEngineFailure(const QSqlError& error, Engine engine);
// The same for each engine: the file's and the server's dialect tell their errors by these.
[[nodiscard]] EngineFailure classifyFileFailure(const QSqlError& error);
[[nodiscard]] EngineFailure classifyServerFailure(const QSqlError& error);

// The same for a result code of the file's engine used directly (copies, backups).
[[nodiscard]] EngineFailure classifyFileResult(int resultCode);

// The sentence the office reads for a kind of failure; empty for Other.
[[nodiscard]] QString engineFailureSentence(EngineFailure failure);

// The text shown for a failed operation: the sentence first, then the engine's own words; an
// error that carries no text names the operation that failed ("保存记录失败"), so no failure is
// ever shown as an empty box.
[[nodiscard]] QString engineFailureText(EngineFailure failure, const QString& detail,
                                        const QString& operation);
// A failure of the file's engine used directly, by its result code and message; without an
// operation an unsorted failure is told by the engine's words alone (the caller says what
// failed).
[[nodiscard]] QString fileFailureText(int resultCode, const QString& detail,
                                      const QString& operation = {});

} // namespace zlv
