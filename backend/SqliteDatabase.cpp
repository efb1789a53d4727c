/*
 * Wraps a SQLite connection, its prepared statements and its transactions in objects that release
 * them on destruction. A database hands out statements, which are bound, stepped, read by column
 * and reset before their next use. Failures come back as an invalid statement, an Error step or
 * false, and the database object then gives the message.
 */
#include "backend/SqliteDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <utility>

namespace backend {

// The source is left null, so only one object finalizes the statement.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), statement_(std::exchange(other.statement_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        if (statement_) sqlite3_finalize(statement_);
        db_ = std::exchange(other.db_, nullptr);
        statement_ = std::exchange(other.statement_, nullptr);
    }
    return *this;
}

SqliteStatement::~SqliteStatement() {
    if (statement_) sqlite3_finalize(statement_);
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
    sqlite3_bind_int64(statement_, index, value);
    return *this;
}

SqliteStatement& SqliteStatement::BindBlob(int index, const void* data, std::size_t size) {
    sqlite3_bind_blob64(statement_, index, data, size, SQLITE_TRANSIENT);
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
    sqlite3_bind_null(statement_, index);
    return *this;
}

SqliteStatement::StepResult SqliteStatement::Step() {
    int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return StepResult::Row;
    if (rc == SQLITE_DONE) return StepResult::Done;
    return StepResult::Error;
}

bool SqliteStatement::Run() {
    for (;;) {
        // Rows are stepped over and discarded.
        StepResult r = Step();
        if (r == StepResult::Done) return true;
        if (r == StepResult::Error) return false;
    }
}

std::string SqliteStatement::ColumnText(int column) const {
    const unsigned char* text = sqlite3_column_text(statement_, column);
    // SQL NULL reads as an empty string; ColumnIsNull tells the two apart.
    if (!text) return {};
    // The size is asked for after the text, because fetching the text may convert the value and
    // change its byte count.
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

std::int64_t SqliteStatement::ColumnInt64(int column) const {
    return sqlite3_column_int64(statement_, column);
}

bool SqliteStatement::ColumnIsNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

void SqliteStatement::Reset() {
    sqlite3_reset(statement_);
    // Resetting alone keeps the old bindings; clearing them makes a parameter left unbound next
    // time NULL instead of a stale value.
    sqlite3_clear_bindings(statement_);
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::Open(const std::filesystem::path& file, std::string* error) {
    // Create the file ourselves first so that it starts out private to its owner: it holds
    // password hashes and session hashes. An existing file keeps the mode it has.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // O_NOFOLLOW makes this fail too when the last part of the path is a symbolic link.
    if (fd < 0) {
        if (error) *error = "cannot open database file " + file.string();
        return nullptr;
    }
    ::close(fd);
    sqlite3* db = nullptr;
    // No create flag is needed, as the file exists by now.
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        if (error)
            *error = std::string("cannot open database: ") + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        // SQLite can return a handle even when opening fails, so it is closed here, after its
        // message has been read; closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // A locked database is retried for up to 5000 ms before a step fails as busy.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_extended_result_codes(db, 1);
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(db));
}

SqliteDatabase::~SqliteDatabase() {
    // The v2 close accepts statements that are still alive and frees the connection once the last
    // one is finalized.
    sqlite3_close_v2(db_);
}

SqliteStatement SqliteDatabase::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
        return {};
    return SqliteStatement(db_, statement);
}

bool SqliteDatabase::Execute(const char* sql) {
    SqliteStatement statement = Prepare(sql);
    return statement.Valid() && statement.Run();
}

std::string SqliteDatabase::LastError() const {
    return sqlite3_errmsg(db_);
}

bool SqliteDatabase::LastWasConstraint() const {
    // The low byte of an extended code is its primary code: a UNIQUE violation is 2067, and 2067 &
    // 0xff is 19, SQLITE_CONSTRAINT.
    return (sqlite3_extended_errcode(db_) & 0xff) == SQLITE_CONSTRAINT;
}

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : db_(db) {
    // IMMEDIATE takes the write lock at the start, so a competing writer shows up here and not
    // halfway through the transaction.
    began_ = db_.Execute("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
    if (began_ && !done_) db_.Execute("ROLLBACK");
}

bool SqliteTransaction::Commit() {
    if (!began_ || done_) return false;
    // A failed commit leaves the flag false, so the caller may try again, and otherwise the
    // destructor rolls back.
    done_ = db_.Execute("COMMIT");
    return done_;
}

}  // namespace backend
