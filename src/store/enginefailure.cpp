/*
 * Sorts errors from the file engine and the server engine into one set of failure kinds, then
 * turns a kind into the Chinese text a user reads. The two error classifiers look at the engine's
 * code first and at the words of the message only when the code settles nothing. The text
 * functions take the kind from there and join its sentence to the engine's own words. Nothing is
 * kept between calls, so the functions can be called in any order.
 */
#include "enginefailure.h"

#include "sqldialect.h"

#include <QSqlError>

namespace zlv {

EngineFailure classifyFileFailure(const QSqlError& error) {
    bool known = false;
    // The native code arrives as text; an empty or non-numeric one leaves known false, and the
    // message alone decides.
    const int code = error.nativeErrorCode().toInt(&known);
    // A code that sorts to Other does not end the search: code 1, a general error, falls through
    // to the message tests below.
    if (const EngineFailure kind = known ? classifyFileResult(code) : EngineFailure::Other;
        kind != EngineFailure::Other)
        return kind;
    // the driver reports some failures (a statement it could not prepare) without the code
    const QString text = error.text();
    if (text.contains(u"malformed") || text.contains(u"not a database"))
        return EngineFailure::Damaged;
    if (text.contains(u"database is locked") || text.contains(u"database table is locked"))
        return EngineFailure::Busy;
    if (text.contains(u"readonly database"))
        return EngineFailure::ReadOnly;
    if (text.contains(u"database or disk is full"))
        return EngineFailure::DiskFull;
    return EngineFailure::Other;
}

EngineFailure classifyServerFailure(const QSqlError& error) {
    const QString state = error.nativeErrorCode();
    // Class 08 covers connection exceptions; the three 57P codes tell of a server shutting down,
    // crashing or not yet accepting connections.
    if (state.startsWith(u"08") || state == u"57P01" || state == u"57P02" || state == u"57P03")
        return EngineFailure::ConnectionLost;
    // Cancelled statement, lock not available, deadlock and serialization failure: all may succeed
    // when the operation is tried again.
    if (state == u"57014" || state == u"55P03" || state == u"40P01" || state == u"40001")
        return EngineFailure::Busy;
    if (state == u"53100")
        return EngineFailure::DiskFull;
    if (state == u"25006")
        return EngineFailure::ReadOnly;
    if (state == u"XX001" || state == u"XX002")
        return EngineFailure::Damaged;
    if (state == u"3D000")
        return EngineFailure::NoSuchDatabase;
    if (state.startsWith(u"28"))
        return EngineFailure::AuthenticationFailed;
    // a connection the client library found broken, or a login refused, carries no SQLSTATE
    const QString text = error.text();
    // The message tests are case-sensitive and match the English wording, so a server or client
    // library speaking another language falls through to Other.
    if (text.contains(u"server closed the connection") || text.contains(u"no connection to") ||
        text.contains(u"could not receive data") || text.contains(u"could not send data") ||
        text.contains(u"connection to server was lost") || text.contains(u"terminating connection"))
        return EngineFailure::ConnectionLost;
    // The role's name stands between the two fragments, so both are looked for: role "anna" does
    // not exist matches. A missing table's message has neither the role nor the database fragment
    // and stays Other.
    if (text.contains(u"password authentication failed") || text.contains(u"no pg_hba.conf") ||
        (text.contains(u"role \"") && text.contains(u"does not exist")))
        return EngineFailure::AuthenticationFailed;
    if (text.contains(u"database \"") && text.contains(u"does not exist"))
        return EngineFailure::NoSuchDatabase;
    // A missing local socket is reported as "No such file or directory", so here it means that no
    // server is listening.
    if (text.contains(u"could not connect") || text.contains(u"Connection refused") ||
        text.contains(u"No such file or directory") || text.contains(u"could not translate host") ||
        text.contains(u"timeout expired"))
        return EngineFailure::Unreachable;
    return EngineFailure::Other;
}

EngineFailure classifyFileResult(int resultCode) {
    // Example: 261 is 256 + 5, the mask leaves 5, and the failure is sorted as Busy.
    switch (resultCode & 0xff) { // extended codes keep the primary code in the low byte
    case 5:                      // SQLITE_BUSY
    case 6:                      // SQLITE_LOCKED
        return EngineFailure::Busy;
    case 8: // SQLITE_READONLY
        return EngineFailure::ReadOnly;
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return EngineFailure::Damaged;
    case 13: // SQLITE_FULL
        return EngineFailure::DiskFull;
    case 14: // SQLITE_CANTOPEN
        return EngineFailure::NoSuchDatabase;
    default:
        return EngineFailure::Other;
    }
}

EngineFailure classifyEngineFailure(const QSqlError& error, Engine engine) {
    return SqlDialect::of(engine).classifyFailure(error);
}

// The switch has no default, so a compiler can warn when a new kind lacks its sentence. The empty
// result for Other is what makes engineFailureText() fall back on the operation's name.
QString engineFailureSentence(EngineFailure failure) {
    switch (failure) {
    case EngineFailure::ConnectionLost:
        return QStringLiteral("与数据库服务器的连接已中断");
    case EngineFailure::Unreachable:
        return QStringLiteral("无法连接到数据库服务器，请检查服务器是否已开启、网络是否畅通");
    case EngineFailure::TimedOut:
        return QStringLiteral("数据库服务器没有及时回应，请稍后再试");
    case EngineFailure::Busy:
        return QStringLiteral("数据库正忙，请稍后再试");
    case EngineFailure::DiskFull:
        return QStringLiteral("磁盘已满，数据没有保存，请腾出磁盘空间后再试");
    case EngineFailure::ReadOnly:
        return QStringLiteral("数据库是只读的，不能保存修改");
    case EngineFailure::Damaged:
        return QStringLiteral("数据库文件已损坏，请用“恢复数据”从备份恢复");
    case EngineFailure::NoSuchDatabase:
        return QStringLiteral("找不到数据库");
    case EngineFailure::AuthenticationFailed:
        return QStringLiteral("数据库服务器拒绝了登录，请检查用户名和密码");
    case EngineFailure::Other:
        break;
    }
    return {};
}

// Busy with the detail " locked " gives "数据库正忙，请稍后再试：locked"; the operation is used only when the
// kind has no sentence.
QString engineFailureText(EngineFailure failure, const QString& detail, const QString& operation) {
    QString head = engineFailureSentence(failure);
    if (head.isEmpty() && !operation.isEmpty())
        head = operation + QStringLiteral("失败");
    const QString words = detail.trimmed();
    // Reached with no head only for Other without an operation; a fixed text then stands in for a
    // detail that is empty or all blanks.
    if (head.isEmpty())
        return words.isEmpty() ? QStringLiteral("数据库操作失败") : words;
    return words.isEmpty() ? head : head + QStringLiteral("：") + words;
}

QString fileFailureText(int resultCode, const QString& detail, const QString& operation) {
    return engineFailureText(classifyFileResult(resultCode), detail, operation);
}

} // namespace zlv
